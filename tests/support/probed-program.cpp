#include "support/probed-program.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "support/wait.h"
#include "tools/common/control-socket.h"
#include "tools/common/text-escape.h"

namespace {

// The value of "key=" in the line from its place on ("" when missing): up
// to the next blank, or a quoted text with its escapes undone.
bool Field(const std::string& line, const std::string& key, size_t& at, std::string& value)
{
    const std::string start = key + "=";
    if (line.compare(at, start.size(), start) != 0)
        return false;
    at += start.size();
    if (at < line.size() && line[at] == '"') {
        const size_t close = line.find('"', at + 1);
        if (close == std::string::npos || !UnescapeBytes(line.substr(at + 1, close - at - 1), value))
            return false;
        at = close + 1;
    } else {
        const size_t end = line.find(' ', at);
        value = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? line.size() : end;
    }
    if (at < line.size() && line[at] == ' ')
        ++at;
    return true;
}

bool ParseLine(const std::string& line, sProbedWindow& window)
{
    size_t at = 0;
    std::string fields[11];
    const char* keys[] = {"level", "depth", "class", "x", "y", "w", "h", "id", "state", "enabled", "icon"};
    for (int i = 0; i < 11; ++i)
        if (!Field(line, keys[i], at, fields[i]))
            return false;
    try {
        window.level = std::stoi(fields[0]);
        window.depth = std::stoi(fields[1]);
        window.className = fields[2];
        window.at = {std::stoi(fields[3]), std::stoi(fields[4]), std::stoi(fields[5]), std::stoi(fields[6])};
        window.id = std::stoi(fields[7]);
    } catch (const std::exception&) {
        return false;
    }
    window.state = fields[8];
    window.enabled = fields[9];
    window.icons = fields[10];
    std::string text;
    for (int slot = 0; slot < 2 && Field(line, "text" + std::to_string(slot), at, text); ++slot)
        window.texts.push_back(text);
    return true;
}

} // namespace

std::vector<sProbedWindow> ParseProbe(const std::string& lines)
{
    std::vector<sProbedWindow> windows;
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
        sProbedWindow window;
        if (ParseLine(line, window))
            windows.push_back(window);
    }
    return windows;
}

std::vector<std::string> ProbedProgram::ProgramArguments() const
{
    return {ToolPath("cmdbus-driver"), "--serve", SocketPath()};
}

void ProbedProgram::StartProgram()
{
    Start();
    // The list keeps at most 200.
    for (int i = 0; i <= 200; ++i) {
        const std::string reply = TcpReply("ERRORNO?\r\n");
        if (reply == " NO ERROR OCCURRED\r\n" || reply.empty())
            break;
        std::cout << "error recorded at the start: " << reply;
    }
}

bool ProbedProgram::Ask(const std::string& line, std::string& answer) const
{
    return SendControlLine(SocketPath(), line, answer) == eControlReach::Sent;
}

std::vector<sProbedWindow> ProbedProgram::Probe()
{
    std::string answer;
    std::string lines;
    if (!Ask("probe", answer) || answer.compare(0, 3, "OK ") != 0 || !UnescapeBytes(answer.substr(3), lines))
        return {};
    return ParseProbe(lines);
}

bool ProbedProgram::WaitForWindow(const std::function<bool(const sProbedWindow&)>& wanted, sProbedWindow* found)
{
    return WaitUntil([&] {
        for (const sProbedWindow& window : Probe())
            if (wanted(window)) {
                if (found)
                    *found = window;
                return true;
            }
        return false;
    });
}

bool ProbedProgram::Shows(const std::function<bool(const sProbedWindow&)>& wanted)
{
    const std::vector<sProbedWindow> shown = Probe();
    return std::any_of(shown.begin(), shown.end(), wanted);
}

std::vector<std::string> ProbedProgram::Texts(int level)
{
    std::vector<std::string> texts;
    for (const sProbedWindow& w : Probe())
        if (w.level == level)
            texts.insert(texts.end(), w.texts.begin(), w.texts.end());
    return texts;
}

bool ProbedProgram::TapWindow(int level, int id)
{
    sProbedWindow w;
    return WaitForWindow([&](const sProbedWindow& p) { return p.level == level && p.id == id; }, &w) &&
           Tap(w.at.x + w.at.width / 2, w.at.y + w.at.height / 2);
}

sProbedWindow ProbedProgram::WindowAt(int level, int x, int y, int depth)
{
    for (const sProbedWindow& window : Probe())
        if (window.level == level && window.depth == depth && window.at.x == x && window.at.y == y)
            return window;
    return {};
}

std::string ProbedProgram::Exec(const std::string& arguments)
{
    std::string answer;
    if (!Ask("exec " + arguments, answer))
        return "no answer";
    return answer.compare(0, 3, "OK ") == 0 ? answer.substr(3) : answer;
}

bool ProbedProgram::WaitForRs232Line(const std::string& text)
{
    constexpr int kRs232Source = 4;
    const std::string shown = "text=\"" + text;
    return WaitUntil(
        [&] { return Exec("--source " + std::to_string(kRs232Source) + " QRY_LAST_INPUT").find(shown) != std::string::npos; });
}

std::vector<std::string> ProbedProgram::TakeErrors()
{
    std::vector<std::string> errors;
    // The lists hold 200 records at most.
    for (int i = 0; i <= 200; ++i) {
        const std::string answer = Exec("QRY_ERROR");
        const size_t number = answer.find("number=");
        const size_t text = answer.find("text=\"");
        if (number == std::string::npos || text == std::string::npos ||
            answer.find("No Error Occurred") != std::string::npos)
            break;
        std::string message = answer.substr(text + 6);
        message = message.substr(0, message.rfind('"'));
        if (message.size() >= 4 && message.compare(message.size() - 4, 4, "\\r\\n") == 0)
            message.resize(message.size() - 4);
        errors.push_back(std::to_string(std::stoi(answer.substr(number + 7))) + " " + message);
    }
    return errors;
}

std::string ProbedProgram::Opener(const std::string& line)
{
    std::string answer;
    if (!Ask("opener " + line, answer))
        return "no answer";
    if (answer.compare(0, 2, "OK") != 0)
        return answer;
    std::string text;
    return UnescapeBytes(answer.size() > 3 ? answer.substr(3) : "", text) ? text : answer;
}

namespace {

bool IsPageRow(const sProbedWindow& w) { return w.level == 2 && w.depth == 3 && w.className == "cGIconButton"; }

} // namespace

std::vector<std::string> ProbedProgram::PageRows()
{
    std::vector<std::string> rows;
    for (const sProbedWindow& w : Probe())
        if (IsPageRow(w))
            rows.push_back((w.texts.empty() ? "" : w.texts[0]) + "|" + (w.texts.size() < 2 ? "" : w.texts[1]));
    return rows;
}

bool ProbedProgram::WaitForPageRow(const std::string& row)
{
    return WaitUntil([&] {
        const std::vector<std::string> rows = PageRows();
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    });
}

sProbedWindow ProbedProgram::PageRow(const std::string& label, int nth)
{
    sProbedWindow row;
    int seen = 0;
    WaitForWindow([&](const sProbedWindow& w) { return IsPageRow(w) && !w.texts.empty() && w.texts[0] == label && seen++ == nth; },
                  &row);
    return row;
}

bool ProbedProgram::Tap(int x, int y)
{
    const std::string feed = m_sandbox.Path("/dev/http_xy");
    return cSandbox::WriteFile(feed, std::to_string(x) + "," + std::to_string(y) + "\n") &&
           WaitUntil([&] { return cSandbox::ReadFile(feed) == "\n"; });
}
