// Test sequences in the real program: a TCP host edits and runs channel A's
// sequences while a simulated module on A brings the readings that step
// them; a sequence file on the card is read at the start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "support/module-sim.h"
#include "support/remote-host.h"
#include "support/wait.h"

namespace {

// The sensor module of channel A (role 2, port 18).
cModuleSim::sConfig ModuleOnA()
{
    cModuleSim::sConfig config;
    config.device = "/dev/ttyUSB1";
    config.family = "keyword";
    return config;
}

class SequenceHost : public RemoteHost {
protected:
    void SetUp() override
    {
        RemoteHost::SetUp();
        m_module = std::make_unique<cModuleSim>(m_sandbox.Root(), ModuleOnA());
        ASSERT_TRUE(m_module->Ok());
    }
    void TearDown() override
    {
        RemoteHost::TearDown();
        m_module.reset();
    }

    // Lines answered with nothing; then no error is pending.
    void Send(std::initializer_list<const char*> lines)
    {
        for (const char* line : lines)
            ASSERT_TRUE(m_host.Send(std::string(line) + "\r\n")) << line;
        EXPECT_EQ(TcpReply("ERRORNO?\r\n"), " NO ERROR OCCURRED\r\n");
    }
    // Waits until the query's reply is the one given.
    bool Reads(const std::string& query, const std::string& reply)
    {
        return WaitUntil([&] { return TcpReply(query + "\r\n") == reply; }, std::chrono::seconds(30));
    }

    std::unique_ptr<cModuleSim> m_module;
};

} // namespace

TEST_F(SequenceHost, StepsRunOnTheChannelsReadingsAndADelayWaitsItsWholeSeconds)
{
    Start();
    Send({"SEQSEL 2", "SEQCMD RESOLUTION 4", "SEQCMD DELAY 2.7", "SEQCMD RESOLUTION 6"});
    EXPECT_EQ(TcpReply("SEQSTATE?\r\n"), " COMPLETE\r\n");
    ASSERT_TRUE(m_host.Send("SEQSTART\r\n"));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(Reads("RESOLUTION?", " 4\r\n"));
    EXPECT_TRUE(Reads("RESOLUTION?", " 6\r\n"));
    // The delay (2.7 counts as 2) ends once the clock's whole seconds have
    // moved on more than 2 since the step ran: more than two seconds.
    EXPECT_GT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_TRUE(Reads("SEQSTATE?", " COMPLETE\r\n"));
}

TEST_F(SequenceHost, AStopDuringADelayRunsTheLockStepsInOrder)
{
    Start();
    Send({"SEQSEL 4", "SEQCMD KEYLOCK ON", "SEQCMD DELAY 60", "SEQCMD KEYLOCK OFF", "SEQSTART"});
    EXPECT_TRUE(Reads("SEQSTATE?", " DELAY\r\n"));
    EXPECT_EQ(TcpReply("KEYLOCK?\r\n"), " YES\r\n");
    Send({"SEQSTOP"});
    EXPECT_EQ(TcpReply("KEYLOCK?\r\n"), " NO\r\n");
    EXPECT_EQ(TcpReply("SEQSTATE?\r\n"), " COMPLETE\r\n");
}

TEST_F(SequenceHost, ASequenceFileOnTheCardIsReadAtTheStart)
{
    const std::string folder = m_sandbox.Path("/media/sdcard1/nvmem/seq");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    ASSERT_TRUE(cSandbox::WriteFile(folder + "/seq3.txt",
                                    "ZENTAR TEST PROCEDURE FILE V1.0\r\nSEQLABEL  LEAK A\r\nSEQNOTES  \r\n"
                                    "RESOLUTION 5\r\n"));
    // A label and notes beyond ISO 8859-1, and bytes that are no UTF-8: a
    // host reads each character that does not fit as '?', never a byte of
    // its code (U+2713 as 0x13, U+1F600 as '=' and a NUL); a byte that is
    // no UTF-8 is 8-bit text.
    ASSERT_TRUE(cSandbox::WriteFile(folder + "/seq4.txt",
                                    "ZENTAR TEST PROCEDURE FILE V1.0\r\n"
                                    "SEQLABEL  \xC3\x9Cn\xC3\xAF" "c\xC3\xB8" "d\xC3\xA9 \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC "
                                    "\xF0\x9F\x98\x80\r\n"
                                    "SEQNOTES  \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xFF\xFE\r\n"
                                    "RESOLUTION 4\r\n"));
    Start();
    Send({"SEQSEL 4"});
    for (const char* query : {"SEQLABEL?\r\n", "SEQNAME?\r\n"})
        EXPECT_EQ(TcpReply(query), " \xDCN\xEF" "C\xF8" "D\xE9 ? ?? ?\r\n") << query;
    EXPECT_EQ(TcpReply("SEQNOTES?\r\n"), " ?????? \xFF\xFE\r\n");
    // A host's label in the replies' 8-bit text, or in UTF-8, reads back.
    Send({"SEQLABEL CAF\xC9 \xC3\x89T\xC3\x89"});
    EXPECT_EQ(TcpReply("SEQLABEL?\r\n"), " CAF\xC9 \xC9T\xC9\r\n");
    Send({"SEQSEL 3"});
    EXPECT_EQ(TcpReply("SEQLABEL?\r\n"), " LEAK A\r\n");
    EXPECT_EQ(TcpReply("SEQSTEP?\r\n"), " 001:001\r\n");
    Send({"SEQSTART"});
    EXPECT_TRUE(Reads("RESOLUTION?", " 5\r\n"));
}
