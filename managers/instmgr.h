// The instrument manager: builds everything main does not build itself,
// holds the instrument-level state and runs the main loop.
#pragma once

#include <cstdint>

#include "command/message.h"
#include "command/response.h"
#include "utility/error.h"
#include "utility/log.h"
#include "utility/timer.h"

class cChannelMgr;
class cCommand;
class cPowerOn;
class cRemoteMgr;
class cScreenMgr;
class cTouchScreen;

class cInstMgr {
public:
    // Port numbers: channel A, B and C (hot plug) sensors, barometer,
    // Ethernet, RS-232 and USB remote ports, GPIB board link, console.
    cInstMgr(int portA, int portB, int portC, int portBarometer, int portEthernet, int portRs232, int portUsb,
             int portGpib, int portConsole);
    ~cInstMgr();
    cInstMgr(const cInstMgr&) = delete;
    cInstMgr& operator=(const cInstMgr&) = delete;

    // The main loop: runs until the console key q, deletes the option
    // store, the settings store and the dispatcher, and gives false.
    bool Run();

    // One step of the hot plug of channel C (stand-in: recorded only).
    void HotPlug(int channel);

    // Function-static objects, built on first use.
    static cChannelMgr* ChannelMgr(int channel);
    static cScreenMgr* ScreenMgr();
    static cRemoteMgr* RemoteMgr();
    static cTouchScreen* TouchScreen();

private:
    void ReadConsoleKey();
    void ReadRemoteTouchFeed();
    void ReadTouchPanel();
    void ServeNextChannel();
    void CheckUsbStick();
    void CountOperatingMinute();

    bool IsSensorFound(int channel) const;
    int HotPlugPortSpeedIndex() const;
    // Runs an internal command with the given message.
    const cResponse* Execute(int id, cMessage& message);

    cPowerOn* m_powerOn;
    cCommand* m_command;
    cMessage m_message;
    cResponse m_response;
    cError m_error;
    cLog m_log;
    bool m_running = true;
    uint32_t m_logInterval = 0;
    bool m_usbMounted = false;
    cStopWatch m_hotPlugWatch;
    uint32_t m_hotPlugPort;
    uint32_t m_hotPlugState = 0;
    int32_t m_hotPlugSpeedIndex = 3;
};
