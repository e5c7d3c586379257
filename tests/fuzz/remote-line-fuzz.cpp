// libFuzzer target of the remote line road (bench/fuzz-remote runs it):
// every input is what a host sends on the TCP port of a test instrument,
// then the same bytes as a sequence file that is loaded and saved twice.
// The instrument lives on a sandbox board made at start and removed at exit.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/remote-line-road.h"
#include "hosted-board/board-path.h"

namespace {

std::string g_board;

void RemoveBoard()
{
    if (!g_board.empty())
        system((std::string(KTR_SOURCE_DIR "/tools/sandbox/make-sandbox --remove '") + g_board + "'").c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ktr-fuzz.XXXXXX";
    if (!mkdtemp(pattern.data()))
        abort();
    g_board = pattern;
    const std::string make = KTR_SOURCE_DIR "/tools/sandbox/make-sandbox '" + g_board + "' --no-display >/dev/null";
    if (system(make.c_str()) != 0)
        abort();
    atexit(RemoveBoard);
    setenv("KTR_ROOT", g_board.c_str(), 1);
    setenv("PATH", (g_board + "/bin:" + getenv("PATH")).c_str(), 1);
    ReloadBoardRoot();
    if (chdir((g_board + "/zentar").c_str()) != 0)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static cRemoteLineRoad road;
    road.Feed(data, size);
    // The same bytes as a sequence file: what a save wrote loads back as it was.
    const cRemoteLineRoad::sSavedTwice saved = road.SequenceFileRoundTrip(data, size);
    if (saved.first != saved.second) {
        fprintf(stderr, "a saved sequence file did not load back as it was:\n%s\n--- saved again:\n%s\n",
                saved.first.c_str(), saved.second.c_str());
        abort();
    }
    return 0;
}
