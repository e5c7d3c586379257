// The remote-interface screen, the serial format and language dialogs in
// the hosted program with the GPIB board simulated: shown from the menu,
// driven by console keys and touches, read through the window probe, and
// checked from the other side: the TCP host's queries and a reconnect on
// the new port, the lines' formats on the ptys, the network stand-in's log.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/gpib-sim.h"
#include "support/probed-program.h"
#include "support/sandbox.h"
#include "support/wait.h"

namespace {

// The port the screen sets: 5025 unless another program holds it.
int RemoteScreenPort()
{
    int port = 5025;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(attempt == 0 ? port : 0));
        socklen_t length = sizeof address;
        const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                           getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        close(fd);
        if (bound)
            return ntohs(address.sin_port);
    }
    return port;
}

class E2eRemoteScreen : public ProbedProgram {
protected:
    // The rows on show: "label|value".
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (const sProbedWindow& w : Probe())
            if (w.level == 2 && w.depth == 2 && w.className == "cGIconButton" && w.texts.size() == 2)
                rows.push_back(w.texts[0] + "|" + w.texts[1]);
        return rows;
    }
    bool WaitForRow(size_t row, const std::string& text)
    {
        std::vector<std::string> rows;
        const bool seen = WaitUntil([&] {
            rows = Rows();
            return row < rows.size() && rows[row] == text;
        });
        if (!seen)
            ADD_FAILURE() << (row < rows.size() ? rows[row] : "(no row)") << " is not " << text;
        return seen;
    }
    sProbedWindow RowWindow(int key)
    {
        sProbedWindow row;
        WaitForWindow([key](const sProbedWindow& w) { return w.level == 2 && w.depth == 2 && w.id == key; }, &row);
        return row;
    }
    bool TapRow(int key)
    {
        const sProbedWindow row = RowWindow(key);
        return Tap(row.at.x + row.at.width / 2, row.at.y + row.at.height / 2);
    }
    bool WaitForDialog(const std::string& className)
    {
        return WaitForWindow(
            [&](const sProbedWindow& w) { return w.level == 3 && w.depth == 0 && w.className == className; });
    }
    bool WaitForLevel3Text(const std::vector<std::string>& texts)
    {
        return WaitForWindow([&](const sProbedWindow& w) { return w.level == 3 && w.texts == texts; });
    }
    // The keypad's entry field.
    bool WaitForEntry(const std::string& text) { return WaitForLevel3Text({text}) && EntryIs(text); }
    bool EntryIs(const std::string& text)
    {
        return WaitForWindow([&](const sProbedWindow& w) {
            return w.level == 3 && w.at.x == 547 && w.at.y == 54 && !w.texts.empty() && w.texts[0] == text;
        });
    }
    // The menu back on this screen, the screen current.
    bool WaitForMenuOnRemote()
    {
        return WaitForDialog("cInputMenu") &&
               WaitUntil([&] { return Exec("QRY_CURRENT_APP").find("text=\"4\\r\\n\"") != std::string::npos; });
    }
    bool Key(const std::string& keys) { return m_program->Write(keys); }
    // Two passes of the main loop, so keys sent before have been taken.
    bool WaitLoopPasses()
    {
        return Exec("QRY_CURRENT_APP").rfind("ok=", 0) == 0 && Exec("QRY_CURRENT_APP").rfind("ok=", 0) == 0;
    }
    // A native query over a new connection to the port (a setting may have
    // restarted the server): the reply without its error mark and line end.
    std::string Query(const std::string& line, int port)
    {
        std::string reply;
        WaitUntil(
            [&] {
                m_host.Close();
                reply = m_host.Connect(port) && m_host.Send(line) ? m_host.ReceiveLine(2000) : "";
                return !reply.empty();
            },
            std::chrono::seconds(20));
        return reply.size() >= 3 ? reply.substr(1, reply.size() - 3) : reply;
    }
    bool ToolLogHas(const std::string& line)
    {
        return WaitUntil([&] {
            for (const std::string& entry : m_sandbox.ToolLog())
                if (entry == line)
                    return true;
            return false;
        });
    }
};

} // namespace

TEST_F(E2eRemoteScreen, RowsKeypadsAddressesAndDhcp)
{
    cGpibSim board(m_sandbox.Root());
    ASSERT_TRUE(board.Ready());
    StartProgram();
    ASSERT_NE(Exec("--index 0 CMD_INPUT_MENU").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == 'r'; }));
    ASSERT_TRUE(Key("r"));
    ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 2 && w.className == "cAppRemote"; }));

    // Every row with the value the TCP host reads.
    const std::string port = std::to_string(m_tcpPort);
    const auto reply = [&](const std::string& query) { return Query(query + "\r\n", m_tcpPort); };
    const auto onOff = [&](const std::string& query) { return reply(query) == "YES" ? "On" : "Off"; };
    const std::vector<std::string> expected = {
        "GPIB Address|" + std::to_string(std::atoi(reply("ADDRESS?").c_str())), "IP Address|10.0.0.20", "Netmask|255.255.255.0", "Gateway|10.0.0.1",
        "Port|" + port, std::string("DHCP|") + onOff("DHCP?"), "Baud|" + reply("SBAUD?"), "Serial Format|8/1/None",
        std::string("Echo|") + onOff("ECHO?")};
    std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].rfind("Command Set|", 0), 0u) << rows[0];
    EXPECT_GT(rows[0].size(), 12u);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rows[i + 1], expected[i]) << i;

    // The GPIB address: two digits at most; 31 taken; 99 refused, the
    // keypad staying on it; 7 then taken without opening it again.
    ASSERT_TRUE(Key("a"));
    ASSERT_TRUE(WaitForLevel3Text({"GPIB Address"}));
    EXPECT_TRUE(WaitForLevel3Text({"\xE2\x86\x93" "1", "31\xE2\x86\x91"}));
    ASSERT_TRUE(Key("31\n"));
    EXPECT_TRUE(WaitForRow(1, "GPIB Address|31"));
    EXPECT_TRUE(WaitForMenuOnRemote());
    ASSERT_TRUE(Key("a"));
    ASSERT_TRUE(Key("999\n"));
    EXPECT_TRUE(WaitLoopPasses());
    EXPECT_TRUE(EntryIs("99"));
    EXPECT_TRUE(WaitForDialog("cInputNumeric"));
    ASSERT_TRUE(Key("7\n"));
    EXPECT_TRUE(WaitForRow(1, "GPIB Address|7"));
    EXPECT_TRUE(WaitForMenuOnRemote());
    EXPECT_EQ(Query("ADDRESS?\r\n", m_tcpPort), "07");  // the native set's two digits

    // The IP address: digits and points, fifteen at most, no limits line.
    ASSERT_TRUE(Key("i"));
    ASSERT_TRUE(WaitForLevel3Text({"IP Address"}));
    ASSERT_TRUE(Key("1.2.3.4.5\n"));
    EXPECT_TRUE(WaitLoopPasses());
    EXPECT_TRUE(EntryIs("1.2.3.4.5"));
    for (const sProbedWindow& w : Probe())
        EXPECT_FALSE(w.level == 3 && !w.texts.empty() && w.texts[0].rfind("\xE2\x86\x93", 0) == 0) << w.texts[0];
    ASSERT_TRUE(Key("192.168.1.256\n"));
    EXPECT_TRUE(WaitLoopPasses());
    EXPECT_TRUE(EntryIs("192.168.1.256"));
    // Leading zeros are decimal: stored, applied and answered without them.
    ASSERT_TRUE(Key("192.168.001.0101\n"));
    EXPECT_TRUE(WaitForRow(2, "IP Address|192.168.1.10"));
    EXPECT_TRUE(ToolLogHas("net SIOCSIFADDR 192.168.1.10"));
    EXPECT_EQ(Query("IP?\r\n", m_tcpPort), "192.168.1.10");
    EXPECT_TRUE(WaitForMenuOnRemote());
    ASSERT_TRUE(Key("i192.168.1.200\n"));
    EXPECT_TRUE(WaitForRow(2, "IP Address|192.168.1.200"));
    EXPECT_EQ(Query("IP?\r\n", m_tcpPort), "192.168.1.200");

    // The port: its limits line; the server moves to the new port.
    const int newPort = RemoteScreenPort();
    ASSERT_TRUE(Key("p"));
    ASSERT_TRUE(WaitForLevel3Text({"Port"}));
    EXPECT_TRUE(WaitForLevel3Text({"\xE2\x86\x93" "1024", "65535\xE2\x86\x91"}));
    ASSERT_TRUE(Key(std::to_string(newPort) + "\n"));
    EXPECT_TRUE(WaitForRow(5, "Port|" + std::to_string(newPort)));
    EXPECT_TRUE(WaitForMenuOnRemote());
    EXPECT_EQ(Query("PORT?\r\n", newPort), std::to_string(newPort));

    // A row touched while down stays down and opens its keypad afresh.
    ASSERT_TRUE(TapRow('p'));
    ASSERT_TRUE(WaitForLevel3Text({"Port"}));
    ASSERT_TRUE(Key("12"));
    EXPECT_TRUE(EntryIs("12"));
    ASSERT_TRUE(TapRow('p'));
    EXPECT_TRUE(EntryIs(""));
    EXPECT_EQ(RowWindow('p').state, "down");

    // The dialogs behind the other rows.
    for (const auto& [key, dialog] : std::vector<std::pair<char, std::string>>{
             {'c', "cInputParser"}, {'d', "cInputDHCP"}, {'b', "cInputBaud"}, {'f', "cInputSerialFormat"},
             {'e', "cInputEcho"}}) {
        ASSERT_TRUE(Key(std::string(1, key)));
        EXPECT_TRUE(WaitForDialog(dialog)) << dialog;
        EXPECT_EQ(RowWindow(key).state, "down") << dialog;
    }

    // DHCP on: the address rows dimmed and inert, the port row still live.
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/tool-status/udhcpc"), "0\n"));  // a lease
    ASSERT_NE(Exec("--param ON CMD_DHCP").find("ok=1"), std::string::npos);
    ASSERT_NE(Exec("--index 4 CMD_INPUT_MENU").find("ok=1"), std::string::npos);
    EXPECT_TRUE(WaitForRow(6, "DHCP|On"));
    for (int key : {'i', 'n', 'g'})
        EXPECT_EQ(RowWindow(key).enabled, "0") << char(key);
    ASSERT_TRUE(TapRow('i'));
    ASSERT_TRUE(Key("ng"));
    EXPECT_TRUE(WaitLoopPasses());
    EXPECT_TRUE(WaitForMenuOnRemote());
    for (int key : {'i', 'n', 'g'})
        EXPECT_EQ(RowWindow(key).state, "up") << char(key);
    ASSERT_TRUE(Key("p"));
    EXPECT_TRUE(WaitForLevel3Text({"Port"}));
    // Off as the DHCP dialog sets it: the setting, the screen's reset, the menu.
    ASSERT_TRUE(Key("d"));
    ASSERT_TRUE(WaitForDialog("cInputDHCP"));
    ASSERT_NE(Exec("--param OFF CMD_DHCP").find("ok=1"), std::string::npos);
    ASSERT_NE(Exec("CMD_APP_REMOTE_RESET").find("ok=1"), std::string::npos);
    ASSERT_NE(Exec("--index 4 CMD_INPUT_MENU").find("ok=1"), std::string::npos);
    EXPECT_TRUE(WaitForRow(6, "DHCP|Off"));
    for (int key : {'i', 'n', 'g'})
        EXPECT_EQ(RowWindow(key).enabled, "1") << char(key);
}

TEST_F(E2eRemoteScreen, SerialFormatAndLanguageDialogs)
{
    StartProgram();
    // The line set remotely to 7 data bits, 2 stop bits, odd parity.
    for (const char* line : {"SDATA 7\r\n", "SSTOP 2\r\n", "SPARITY ODD\r\n"})
        ASSERT_TRUE(m_host.Send(line));
    EXPECT_EQ(TcpReply("SPARITY?\r\n"), " ODD\r\n");
    ASSERT_NE(Exec("CMD_APP_REMOTE").find("ok=1"), std::string::npos);
    EXPECT_TRUE(WaitForRow(8, "Serial Format|7/2/Odd"));
    ASSERT_TRUE(Key("f"));
    ASSERT_TRUE(WaitForDialog("cInputSerialFormat"));
    // Down: "7", "2" and "Odd".
    std::vector<std::string> down;
    ASSERT_TRUE(WaitUntil([&] {
        down.clear();
        for (const sProbedWindow& w : Probe())
            if (w.level == 3 && w.depth == 2 && w.state == "down" && !w.texts.empty())
                down.push_back(w.texts[0]);
        return down.size() == 3;
    }));
    EXPECT_EQ(down, (std::vector<std::string>{"7", "2", "Odd"}));
    // '1' is the first row bearing it: 8 data bits, on both lines.
    ASSERT_TRUE(Key("1"));
    EXPECT_TRUE(WaitForRow(8, "Serial Format|8/2/Odd"));
    EXPECT_TRUE(WaitUntil([&] { return m_rs232->CharacterSize() == 8 && m_usb->CharacterSize() == 8; }));
    EXPECT_TRUE(m_rs232->TwoStopBits());
    EXPECT_TRUE(m_rs232->ParityEnabled() && m_rs232->OddParity());
    EXPECT_TRUE(WaitForDialog("cInputSerialFormat"));
    // '0': 7 data bits again.
    ASSERT_TRUE(Key("0"));
    EXPECT_TRUE(WaitForRow(8, "Serial Format|7/2/Odd"));
    EXPECT_TRUE(WaitUntil([&] { return m_rs232->CharacterSize() == 7 && m_usb->CharacterSize() == 7; }));
    EXPECT_EQ(TcpReply("SDATA?\r\n"), " 7\r\n");

    // The language dialog, opened as the settings screen opens it, German
    // in force: page 0 marks Deutsch; the page survives closing.
    ASSERT_TRUE(m_host.Send("LANGUAGE GERMAN\r\n"));
    ASSERT_NE(Exec("CMD_APP_SETTINGS").find("ok=1"), std::string::npos);
    ASSERT_NE(Exec("CMD_INPUT_LANGUAGE").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForDialog("cInputLanguage"));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == '2' && w.state == "down"; }));
    ASSERT_TRUE(Key("F"));
    EXPECT_TRUE(WaitForLevel3Text({"Polnisch"}));
    EXPECT_NE(Exec("--param LANGUAGE QRY_PAGE_INFO").find("text=\"1"), std::string::npos);
    ASSERT_TRUE(Key("M"));
    ASSERT_TRUE(WaitForDialog("cInputMenu"));
    ASSERT_NE(Exec("CMD_INPUT_LANGUAGE").find("ok=1"), std::string::npos);
    EXPECT_TRUE(WaitForLevel3Text({"Polnisch"}));
    // Key '6' of page 1: Portuguese, stored, the menu back on settings.
    ASSERT_TRUE(Key("6"));
    EXPECT_TRUE(WaitForDialog("cInputMenu"));
    EXPECT_TRUE(WaitUntil([&] { return Exec("QRY_CURRENT_APP").find("text=\"1\\r\\n\"") != std::string::npos; }));
    EXPECT_EQ(StoredByte(3), 11);
    // The screen on show redraws in the new language.
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 2 && !w.texts.empty() && w.texts[0] == "Idioma";
    }));
}
