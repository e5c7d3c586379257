#include "fuzz/remote-line-road.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "command/command.h"
#include "command/response.h"
#include "gui/framebuffer.h"
#include "managers/chanmgr.h"
#include "managers/commgr.h"
#include "managers/instmgr.h"
#include "managers/parsermgr.h"
#include "managers/remotemgr.h"
#include "managers/seqmgr.h"
#include "managers/usbmgr.h"
#include "screens/boot-progress.h"
#include "support/remote-port.h"
#include "utility/channels.h"
#include "utility/installer.h"
#include "utility/system-call.h"

namespace {

// Polls after the last line, for replies a line leaves queued.
constexpr int kSettlePolls = 4;
// The user sequence whose file the round trip writes.
constexpr int kRoundTripSequence = 19;

std::string WholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The commands that hold the instrument by design, refused by the road.
constexpr int kDesignedHolds[] = {CMD_TOUCHCAL};

// Stands in for the handler of a designed hold on every channel: refused
// at once, as a calibration that no touch came to.
class cHoldStandIn {
public:
    cHoldStandIn()
    {
        for (int id : kDesignedHolds)
            for (int channel = 0; channel < kChannelCount; ++channel)
                cCommand::Instance()->RegisterCmd(channel, id, this, &cHoldStandIn::Refuse);
    }
    ~cHoldStandIn() { cCommand::Forget(this); }
    cHoldStandIn(const cHoldStandIn&) = delete;
    cHoldStandIn& operator=(const cHoldStandIn&) = delete;

    int Refused() const { return m_refused; }

private:
    const cResponse* Refuse(cMessage&)
    {
        ++m_refused;
        return &RESPONSE_FAIL;
    }

    int m_refused = 0;
};

} // namespace

// The program's long-lived objects in the program's order, the test ports
// in the remote manager first; the designed holds left out last.
struct cRemoteLineRoad::sParts {
    sParts()
    {
        for (int row : cRemoteMgr::kPollOrder)
            cRemoteMgr::UsePort(row, &ports[row]);
        // An installation ending the program ends nothing here.
        SetProgramExit([](int) {});
    }

    cRemotePort ports[cRemoteMgr::kRows];
    cSystemCall systemCall;
    cFrameBuffer frameBuffer;
    cBootProgress bootProgress;
    cUsbMgr usbMgr;
    cCommunicationsMgr commMgr;
    cInstMgr instMgr{0, 0, 0, 0, 0, 0, 0, 0, 0};
    cHoldStandIn holds;
};

cRemoteLineRoad::cRemoteLineRoad() : m_parts(std::make_unique<sParts>()) {}

cRemoteLineRoad::~cRemoteLineRoad()
{
    m_parts.reset();
    for (int row : cRemoteMgr::kPollOrder)
        cRemoteMgr::UsePort(row, nullptr);
}

std::string cRemoteLineRoad::Feed(const uint8_t* data, size_t size)
{
    // Every input starts on the native command set, whatever the last chose.
    cParserMgr* parsers = GetParserMgr();
    for (int row = 0; row < cParserMgr::kPortRows; ++row)
        parsers->SetParser(parsers->KindName(KIND_ZENTAR), row);

    cRemotePort& port = m_parts->ports[REMOTE_ETHERNET];
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        std::string line = end == std::string::npos ? bytes.substr(start) + "\n" : bytes.substr(start, end + 1 - start);
        start = end == std::string::npos ? bytes.size() : end + 1;
        if (line.size() > kLongestLine)
            continue;
        port.Send(line);
        cInstMgr::RemoteMgr()->Poll();
    }
    for (int poll = 0; poll < kSettlePolls; ++poll)
        cInstMgr::RemoteMgr()->Poll();
    return port.TakeWritten();
}

int cRemoteLineRoad::HoldsLeftOut() const { return m_parts->holds.Refused(); }

cRemoteLineRoad::sSavedTwice cRemoteLineRoad::SequenceFileRoundTrip(const uint8_t* data, size_t size)
{
    cSequenceMgr* manager = cInstMgr::ChannelMgr(kChannelA)->GetSequenceMgr();
    const std::string path = cSequenceMgr::FilePath(kRoundTripSequence);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    sSavedTwice saved;
    for (std::string* file : {&saved.first, &saved.second}) {
        manager->Load(kRoundTripSequence);
        manager->Save(kRoundTripSequence);
        *file = WholeFile(path);
    }
    return saved;
}
