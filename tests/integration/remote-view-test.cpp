// The remote-view service of two boards on one machine: each page shows and
// touches its own board, and a port one of them holds is refused to the
// other. Touches posted at once each reach the instrument once, in turn,
// each answered once it was taken; a body is "X,Y" and at most one line
// end. A stopped instrument, one that calibrates its panel and one held
// take no touch, and the picture is served meanwhile. The test writes the
// boards' display files and plays the instrument's side of the touch feed:
// it holds the panel FIFO open while "running", takes the feed's touch and
// empties the feed to its line end.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/sandbox.h"
#include "support/wait.h"
#include "tools/fb-png/png-file.h"
#include "tools/fb-png/screen-image.h"

namespace {

class RemoteView : public ::testing::Test {
protected:
    // A board whose display shows one byte in every channel.
    struct sViewBoard {
        explicit sViewBoard(char shade) : shade(shade)
        {
            EXPECT_TRUE(cSandbox::WriteFile(sandbox.Path("/dev/fb0"), std::string(kScreenBytes, shade)));
        }
        std::string Feed() const { return sandbox.Path("/dev/http_xy"); }
        cSandbox sandbox;
        char shade;
        std::unique_ptr<cProcess> service;
    };

    // The board's service on the port (0: a free one), with more of its
    // environment ("NAME=value"); the port it serves on, or 0 when it
    // ended, with what it said.
    static int Serve(sViewBoard& board, int port, std::string& said, const std::vector<std::string>& env = {})
    {
        const std::string out = board.sandbox.Root() + "/remote-view.out";
        cProcess::sOptions options;
        options.argv = {ToolPath("remote-view"), "--port", std::to_string(port), board.sandbox.Root()};
        options.env = EnvironmentWithRoot(board.sandbox.Root());
        options.env.insert(options.env.end(), env.begin(), env.end());
        options.input = cProcess::eInput::Null;
        options.outputFile = out;
        board.service = std::make_unique<cProcess>(options);
        int served = 0;
        WaitUntil([&] {
            said = cSandbox::ReadFile(out);
            return sscanf(said.c_str(), "remote-view: http://127.0.0.1:%d/", &served) == 1 ||
                   board.service->HasExited();
        });
        return served;
    }

    // The picture a page serves, decoded.
    sRgbImage Served(httplib::Client& page, const sViewBoard& board) const
    {
        sRgbImage image;
        Patient(page);
        const auto reply = page.Get("/screen.png");
        if (!reply || reply->status != 200)
            return image;
        const std::string path = board.sandbox.Root() + "/served.png";
        std::ofstream(path, std::ios::binary) << reply->body;
        std::string error;
        EXPECT_TRUE(ReadPng(path, image, error)) << error;
        return image;
    }

    // A loaded machine may keep the service or the test's stand-in for the
    // instrument off the processor for seconds: a reply is awaited as long
    // as the service itself lets a touch wait, and longer.
    static void Patient(httplib::Client& page) { page.set_read_timeout(60, 0); }

    static int Post(httplib::Client& page, const std::string& body)
    {
        Patient(page);
        const auto reply = page.Post("/touch", body, "text/plain");
        return reply ? reply->status : -1;
    }

    // A touch's answer: its status and text.
    static std::string Answer(httplib::Client& page, const std::string& body)
    {
        Patient(page);
        const auto reply = page.Post("/touch", body, "text/plain");
        return reply ? std::to_string(reply->status) + " " + reply->body : "no answer: " + httplib::to_string(reply.error());
    }

    // The feed holds no touch: missing, empty or a line end first.
    static bool FeedEmpty(const sViewBoard& board)
    {
        const std::string feed = cSandbox::ReadFile(board.Feed());
        return feed.empty() || feed[0] == '\n';
    }
};

// The instrument's side of a board's feed while it runs: the panel FIFO
// held open for reading, each touch taken and the feed emptied to its line
// end, as the program does once the tap is done.
class cFeedTaker {
public:
    explicit cFeedTaker(const cSandbox& board)
        : m_feed(board.Path("/dev/http_xy")),
          m_panel(open(board.Path("/dev/input/event0").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        m_thread = std::thread([this] { Take(); });
    }
    ~cFeedTaker()
    {
        m_stop = true;
        m_thread.join();
        if (m_panel >= 0)
            close(m_panel);
    }
    cFeedTaker(const cFeedTaker&) = delete;
    cFeedTaker& operator=(const cFeedTaker&) = delete;

    bool Running() const { return m_panel >= 0; }
    // A held instrument: the panel stays open, the feed is not read.
    void Hold(bool held) { m_held = held; }
    // The lines taken, in order.
    std::vector<std::string> Taken() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_taken;
    }

private:
    void Take()
    {
        while (!m_stop) {
            const std::string line = m_held ? "" : cSandbox::ReadFile(m_feed);
            if (!line.empty() && line[0] != '\n') {
                std::lock_guard<std::mutex> hold(m_lock);
                m_taken.push_back(line);
                EXPECT_TRUE(cSandbox::WriteFile(m_feed, "\n"));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    const std::string m_feed;
    const int m_panel;
    mutable std::mutex m_lock;
    std::vector<std::string> m_taken;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_held{false};
    std::thread m_thread;
};

// Threads joined by the end of the scope, however it is left: a failed
// ASSERT returns with the clicks still waiting for their answers.
class cJoinedThreads {
public:
    cJoinedThreads() = default;
    ~cJoinedThreads() { JoinAll(); }
    cJoinedThreads(const cJoinedThreads&) = delete;
    cJoinedThreads& operator=(const cJoinedThreads&) = delete;

    template <class tBody>
    void Start(tBody body)
    {
        m_threads.emplace_back(std::move(body));
    }
    void JoinAll()
    {
        for (std::thread& thread : m_threads)
            if (thread.joinable())
                thread.join();
    }

private:
    std::vector<std::thread> m_threads;
};

} // namespace

// Two boards' services on one machine: the second cannot take the port the
// first serves on, and on ports of their own each page serves its board's
// display and gives its touches to its board's instrument.
TEST_F(RemoteView, EachPageShowsAndTouchesItsOwnBoardAndAPortInUseIsRefused)
{
    sViewBoard boards[] = {sViewBoard('\x10'), sViewBoard('\x30')};
    std::string said;
    const int first = Serve(boards[0], 0, said);
    ASSERT_GT(first, 0) << said;
    ASSERT_EQ(Serve(boards[1], first, said), 0) << said;
    EXPECT_TRUE(boards[1].service->WaitExit());
    EXPECT_EQ(boards[1].service->ExitCode(), 1);
    EXPECT_EQ(said, "remote-view: cannot serve on 127.0.0.1:" + std::to_string(first) + "\n");
    const int second = Serve(boards[1], 0, said);
    ASSERT_GT(second, 0) << said;

    cFeedTaker instruments[] = {cFeedTaker(boards[0].sandbox), cFeedTaker(boards[1].sandbox)};
    for (int round = 0; round < 10; ++round)
        for (int b = 0; b < 2; ++b) {
            SCOPED_TRACE("board " + std::to_string(b) + ", round " + std::to_string(round));
            const std::string frame(kScreenBytes, boards[b].shade);
            const sRgbImage own = ScreenToRgb(reinterpret_cast<const uint8_t*>(frame.data()), kScreenWidth,
                                              kScreenHeight, kScreenWidth * 4);
            // A new connection each time: the kernel would pick the
            // listener anew for each.
            httplib::Client page("127.0.0.1", b == 0 ? first : second);
            EXPECT_EQ(Served(page, boards[b]).rgb, own.rgb);
            const std::string point = std::to_string(round) + "," + std::to_string(b);
            EXPECT_EQ(Post(page, point), 204);
            // Answered once taken.
            const std::vector<std::string> taken = instruments[b].Taken();
            ASSERT_EQ(taken.size(), static_cast<size_t>(round + 1));
            EXPECT_EQ(taken.back(), point + "\n");
            EXPECT_EQ(instruments[1 - b].Taken().size(), static_cast<size_t>(b == 0 ? round : round + 1));
        }
}

// 400 touches posted 16 at a time, each on a connection of its own, while
// the instrument runs: each is answered 204 once it was taken and reaches
// the feed once, none replacing one not yet taken, none lost to a full
// queue of connections. (The touches behind one the instrument holds for
// long are refused, a later test shows; here the hold allowed is the
// longest, for a loaded machine may keep the test's stand-in for the
// instrument from the feed for seconds.) Once the instrument has ended, a touch is refused
// and the feed keeps what the instrument left in it (which its next start
// drops).
TEST_F(RemoteView, TouchesPostedAtOnceEachReachTheInstrumentOnce)
{
    sViewBoard board('\x10');
    std::string said;
    const int port = Serve(board, 0, said, {"KTR_TOUCH_HELD_MS=10000"});
    ASSERT_GT(port, 0) << said;
    constexpr int kPosts = 400;
    constexpr int kAtOnce = 16;
    std::vector<std::string> posted;
    for (int i = 0; i < kPosts; ++i)
        posted.push_back(std::to_string(i * 12 % 800) + "," + std::to_string(i * 7 % 480) + "\n");
    {
        cFeedTaker instrument(board.sandbox);
        ASSERT_TRUE(instrument.Running());
        std::vector<std::string> answers(kPosts);
        std::vector<std::thread> hosts;
        for (int h = 0; h < kAtOnce; ++h)
            hosts.emplace_back([&, h] {
                for (int i = h; i < kPosts; i += kAtOnce) {
                    httplib::Client page("127.0.0.1", port);
                    answers[i] = Answer(page, posted[i].substr(0, posted[i].size() - 1));
                }
            });
        for (std::thread& host : hosts)
            host.join();
        std::vector<std::string> refused;
        std::copy_if(answers.begin(), answers.end(), std::back_inserter(refused),
                     [](const std::string& answer) { return answer != "204 "; });
        EXPECT_EQ(refused, std::vector<std::string>{});
        std::vector<std::string> taken;
        EXPECT_TRUE(WaitUntil([&] { return (taken = instrument.Taken()).size() >= posted.size(); }));
        std::sort(taken.begin(), taken.end());
        std::sort(posted.begin(), posted.end());
        EXPECT_EQ(taken, posted);
    }

    ASSERT_TRUE(cSandbox::WriteFile(board.Feed(), "1,1\n"));
    httplib::Client page("127.0.0.1", port);
    EXPECT_EQ(Answer(page, "2,2"), "503 the instrument is not running\n");
    EXPECT_EQ(cSandbox::ReadFile(board.Feed()), "1,1\n");
}

// A body is X,Y in decimal digits on the 800 x 480 screen, then at most one
// line end; anything else is refused and leaves the feed alone.
TEST_F(RemoteView, ATouchIsXCommaYAndAtMostOneLineEnd)
{
    sViewBoard board('\x10');
    std::string said;
    const int port = Serve(board, 0, said);
    ASSERT_GT(port, 0) << said;
    httplib::Client page("127.0.0.1", port);
    cFeedTaker instrument(board.sandbox);
    const struct {
        std::string body;
        const char* fed;  // nullptr: refused
    } cases[] = {
        {"400,240", "400,240\n"},
        {"400,240\n", "400,240\n"},
        {"400,240\r\n", "400,240\n"},
        {"0,0", "0,0\n"},
        {"799,479", "799,479\n"},
        {"0400,0240", "400,240\n"},
        {std::string("400,240\0garbage", 15), nullptr},
        {std::string("400,240\0", 8), nullptr},
        {"+400,+240", nullptr},
        {"-0,5", nullptr},
        {" 400,240", nullptr},
        {"400, 240", nullptr},
        {"400,240 ", nullptr},
        {"400,240\n\n", nullptr},
        {"400,240\r", nullptr},
        {"400,240,1", nullptr},
        {"400;240", nullptr},
        {"800,10", nullptr},
        {"10,480", nullptr},
        {"99999999999,1", nullptr},
        {"0x10,5", nullptr},
        {",", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.body));
        const size_t taken = instrument.Taken().size();
        EXPECT_EQ(Post(page, c.body), c.fed ? 204 : 400);
        ASSERT_EQ(instrument.Taken().size(), taken + (c.fed ? 1 : 0));
        if (c.fed) {
            EXPECT_EQ(instrument.Taken().back(), c.fed);
        }
    }
}

// A held instrument (a host's command that takes its time): of ten clicks
// the first is written and withdrawn unanswered after its 10 s, the others
// are refused while it waits; the picture is served all the while, and nothing is left in the feed to be tapped later.
// While the touch calibration runs, a click is refused at once and the
// picture says so.
TEST_F(RemoteView, AHeldInstrumentTakesNoTouchLateAndThePictureIsServedMeanwhile)
{
    sViewBoard board('\x10');
    std::string said;
    const int port = Serve(board, 0, said);
    ASSERT_GT(port, 0) << said;
    cFeedTaker instrument(board.sandbox);
    instrument.Hold(true);

    constexpr int kClicks = 10;
    std::mutex lock;
    std::vector<std::string> answers(kClicks);
    std::vector<int> answerOrder;
    double firstAnsweredAfter = 0;
    const auto start = std::chrono::steady_clock::now();
    // Joined however the test ends.
    cJoinedThreads clicks;
    const auto click = [&](int i) {
        clicks.Start([&, i] {
            httplib::Client page("127.0.0.1", port);
            const std::string answer = Answer(page, std::to_string(100 + i) + ",100");
            std::lock_guard<std::mutex> hold(lock);
            answers[i] = answer;
            answerOrder.push_back(i);
            if (i == 0)
                firstAnsweredAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
    };
    // The first click lies in the feed, which the held instrument leaves
    // unread; the others come while it waits there.
    click(0);
    ASSERT_TRUE(WaitUntil([&] { return cSandbox::ReadFile(board.Feed()).find("100,100") != std::string::npos; }))
        << cSandbox::ReadFile(board.Feed());
    for (int i = 1; i < kClicks; ++i)
        click(i);
    // A picture while the clicks wait: served while the first still waits
    // for the instrument, so no touch holds the threads the picture needs.
    // (A picture costs the service a fifth of a second of processor: the
    // first click's 10 s hold many times that on a loaded machine.)
    httplib::Client viewer("127.0.0.1", port);
    Patient(viewer);
    const auto served = viewer.Get("/screen.png");
    ASSERT_TRUE(served) << "no picture: " << httplib::to_string(served.error());
    EXPECT_EQ(served->status, 200);
    {
        std::lock_guard<std::mutex> hold(lock);
        EXPECT_TRUE(answers[0].empty()) << "the picture waited for the held touch: " << answers[0];
    }
    clicks.JoinAll();
    EXPECT_EQ(answers[0], "503 the instrument did not take the touch within 10 s; it was withdrawn\n");
    EXPECT_GE(firstAnsweredAfter, 9.5);
    // The others were refused without waiting for the first's withdrawal.
    ASSERT_EQ(answerOrder.size(), static_cast<size_t>(kClicks));
    EXPECT_EQ(answerOrder.back(), 0);
    for (int i = 1; i < kClicks; ++i)
        EXPECT_EQ(answers[i], "503 the instrument is busy: it has not taken the touch before\n") << i;
    EXPECT_TRUE(FeedEmpty(board)) << cSandbox::ReadFile(board.Feed());
    EXPECT_TRUE(instrument.Taken().empty());

    // The instrument takes touches again.
    instrument.Hold(false);
    httplib::Client page("127.0.0.1", port);
    EXPECT_EQ(Post(page, "5,5"), 204);
    EXPECT_EQ(instrument.Taken(), std::vector<std::string>{"5,5\n"});

    // The touch calibration reads the panel only.
    ASSERT_TRUE(cSandbox::WriteFile(board.sandbox.Path("/dev/input/event0.pace"),
                                    "packets 3 next-press 0 lockout 0 calibrating 1\n"));
    EXPECT_EQ(Answer(page, "6,6"), "503 the touch calibration needs the panel: touch its targets there\n");
    const auto picture = page.Get("/screen.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_header_value("X-Instrument"), "touch-calibration");
    EXPECT_EQ(instrument.Taken().size(), 1u);
}

// The page keeps a refused click's reason on show until a later click is
// answered: of two clicks made at once, the second refused at once and the
// first answered 204 after it, the note still says why the second was not
// taken. The page comes from the service; the test serves it itself, with
// the answers to the clicks in the order it chooses.
TEST_F(RemoteView, ARefusedClicksReasonStaysUntilALaterClickIsAnswered)
{
    sViewBoard board('\x10');
    std::string said;
    const int servicePort = Serve(board, 0, said);
    ASSERT_GT(servicePort, 0) << said;
    httplib::Client service("127.0.0.1", servicePort);
    Patient(service);
    const auto page = service.Get("/");
    const auto picture = service.Get("/screen.png");
    ASSERT_TRUE(page && picture);

    constexpr const char* kLate = "100,100";
    constexpr const char* kRefused = "200,200";
    constexpr const char* kReason = "the instrument is busy: it has not taken the touch before";
    std::mutex lock;
    std::condition_variable answered;
    bool refusalSent = false;
    httplib::Server standIn;
    standIn.Get("/", [&](const httplib::Request&, httplib::Response& reply) {
        reply.set_content(page->body, "text/html; charset=utf-8");
    });
    standIn.Get("/screen.png", [&](const httplib::Request&, httplib::Response& reply) {
        reply.set_header("X-Instrument", "running");
        reply.set_content(picture->body, "image/png");
    });
    standIn.Post("/touch", [&](const httplib::Request& request, httplib::Response& reply) {
        if (request.body == kRefused) {
            // Written, then the late answer may leave.
            reply.status = 503;
            const std::string reason = std::string(kReason) + "\n";
            reply.set_content_provider(reason.size(), "text/plain",
                                       [&, reason](size_t offset, size_t, httplib::DataSink& sink) {
                                           const bool written = sink.write(reason.data() + offset, reason.size() - offset);
                                           std::lock_guard<std::mutex> hold(lock);
                                           refusalSent = true;
                                           answered.notify_all();
                                           return written;
                                       });
            return;
        }
        // The late answer: a second after the refusal has gone out, as an
        // instrument that took the touch late answers it. (The page cannot
        // be asked when it has shown the refusal: its time stands still
        // while a click waits. A page that took the two answers in the
        // other order would pass; this one keeps the later click's however
        // they come.)
        std::unique_lock<std::mutex> hold(lock);
        answered.wait_for(hold, std::chrono::seconds(60), [&] { return refusalSent; });
        hold.unlock();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        reply.status = 204;
    });
    const int port = standIn.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { standIn.listen_after_bind(); });

    const std::string dom = board.sandbox.Root() + "/page.html";
    cProcess::sOptions options;
    options.argv = {"/usr/bin/chromium", "--headless", "--no-sandbox", "--disable-gpu",
                    "--user-data-dir=" + board.sandbox.Root() + "/chromium", "--virtual-time-budget=6000", "--dump-dom",
                    "http://127.0.0.1:" + std::to_string(port) + "/?click=" + kLate + "&click=" + kRefused};
    options.input = cProcess::eInput::Null;
    options.outputFile = dom;
    cProcess browser(options);
    EXPECT_TRUE(browser.WaitExit(std::chrono::seconds(180)));
    standIn.stop();
    serving.join();
    const std::string html = cSandbox::ReadFile(dom);
    EXPECT_TRUE(refusalSent);
    EXPECT_NE(html.find(std::string("data-touch=\"") + kRefused + " 503\""), std::string::npos) << html;
    EXPECT_NE(html.find(std::string(">The touch at ") + kRefused + " was not taken: " + kReason + "<"),
              std::string::npos)
        << html;
}
