// The handler of CMD_INSTALL: once remote installation is enabled, runs the
// remote installer on the port the request came in on. The installer ends
// the program with status 1; the handler returns only when that is refused
// (setting off, no port: ok false, nothing else done) or in tests.
//
// The remote manager owns one object, gives it the port of a request's
// source, and registers Execute on each channel.
#pragma once

#include <functional>

#include "command/message.h"
#include "command/response.h"

class cComm;

class cInstallCommand {
public:
    // What the remote manager knows of a request's port.
    struct sRequestPort {
        cComm* port = nullptr;        // null: the source has no port
        bool lineEndedAtCr = false;   // the request line ended at a CR
    };
    using tPortOfSource = std::function<sRequestPort(int source)>;

    explicit cInstallCommand(tPortOfSource portOfSource) : m_portOfSource(std::move(portOfSource)) {}

    const cResponse* Execute(cMessage& message);

private:
    tPortOfSource m_portOfSource;
    cResponse m_response;
};
