/*
 * Turns control lines, already split into words, into actions on three input windows owned by one
 * object, and reports the commands that come back. Answer picks the action by the first word; an
 * opening registers OnResult for the positive command ids it names, sets up its window, gives it
 * the focus and draws it. OnResult adds a line to m_results per call and replies with m_accept,
 * until a results line reads and empties the record. The windows live as long as the object, so
 * settings an opening does not touch stay from the one before.
 */
#include "tools/cmdbus-driver/test-opener.h"

#include "command/command.h"
#include "gui/gui-wincoll.h"
#include "hosted-board/beeper-pin.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "tools/common/number-text.h"
#include "tools/common/text-escape.h"
#include "utility/system-call.h"

namespace {

// The keyboard takes both levels; the numeric dialog and the prompt take only the dialog level.
constexpr int kLevelScreen = 2;
constexpr int kLevelDialog = 3;

bool Number(const std::string& text, int& value) { return ReadNumberText(text, value); }

// The option's number, or the fallback when it is not given; false when it
// is given and not a number.
bool Option(const std::map<std::string, std::string>& options, const char* key, int fallback, int& value)
{
    // A bare word such as max is stored with an empty value, so it counts as given: its empty text
    // goes to the number reader, not to the fallback.
    const auto found = options.find(key);
    if (found == options.end()) {
        value = fallback;
        return true;
    }
    return Number(found->second, value);
}

bool Has(const std::map<std::string, std::string>& options, const char* key) { return options.count(key) != 0; }

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    // The quote is replaced after EscapeBytes has run, so the backslash of \x22 is not escaped
    // again, and no bare quote is left inside the enclosing pair.
    for (char c : EscapeBytes(text))
        quoted += c == '"' ? std::string("\\x22") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

cTestOpener::cTestOpener() : m_numeric(StyleSideArea()), m_nag(StyleSideList()), m_alpha(StyleFullScreen()) {}

// Record registers this object's address as a receiver; a registration outliving the object would
// leave a dangling pointer.
cTestOpener::~cTestOpener() { cCommand::Forget(this); }

std::string cTestOpener::Answer(const std::vector<std::string>& words)
{
    if (words.empty())
        return "ERR no verb";
    const std::string& verb = words[0];
    tOptions options;
    for (size_t i = 1; i < words.size(); ++i) {
        // Only the first equals sign splits, so ext=a=b gives the key ext and the value a=b. A key
        // given twice keeps its last value.
        const size_t equals = words[i].find('=');
        if (equals == std::string::npos)
            options[words[i]] = "";
        else
            options[words[i].substr(0, equals)] = words[i].substr(equals + 1);
    }
    if (verb == "numeric")
        return OpenNumeric(options);
    if (verb == "alpha")
        return OpenAlpha(options);
    if (verb == "nag")
        return OpenNag(options);
    if (verb == "answer" && words.size() == 2 && (words[1] == "0" || words[1] == "1")) {
        m_accept = words[1] == "1";
        return "OK";
    }
    if (verb == "results") {
        // The joined lines are escaped as a whole, on top of the escapes Quoted put into each
        // parameter. A reader undoes the outer layer first, then splits the lines, then undoes the
        // parameter's own.
        std::string lines;
        for (const std::string& result : m_results)
            lines += (lines.empty() ? "" : "\n") + result;
        m_results.clear();
        return "OK " + EscapeBytes(lines);
    }
    if (verb == "beeper" && words.size() == 2 && (words[1] == "on" || words[1] == "off")) {
        SetBeepEnabled(words[1] == "on");
        return "OK";
    }
    if (verb == "beeps") {
        std::string beeps;
        // A pulse with any half period other than the click's counts as an alarm.
        for (const sBeeperPulse& pulse : RecordedBeeperPulses())
            beeps += pulse.halfPeriodMicroseconds == kClickHalfPeriod ? 'c' : 'a';
        ClearRecordedBeeperPulses();
        return "OK " + beeps;
    }
    return "ERR unknown opener line";
}

cMessage cTestOpener::MessageOf(const tOptions& options) const
{
    cMessage message;
    int channel = 0, index = 0;
    Option(options, "channel", 0, channel);
    Option(options, "index", 0, index);
    message.SetSource(SOURCE_LOCAL);
    message.SetChannel(channel);
    message.SetIndex(index);
    return message;
}

void cTestOpener::Record(const tOptions& options, const char* key)
{
    // An id that is missing, 0 or negative registers nothing, so an unused command needs no
    // special case in the callers.
    int id = 0;
    if (Option(options, key, 0, id) && id > 0)
        RegisterOnEveryChannel(this, id, &cTestOpener::OnResult);
}

std::string cTestOpener::OpenNumeric(const tOptions& options)
{
    int ok = 0, change = 0, cancel = 0, type = 0, max = 0, repeat = 0, reset = 1, title = 0;
    // These numbers are all read before the dialog or the registrations are touched, so a bad one
    // among them changes nothing.
    if (!Option(options, "ok", 0, ok) || !Option(options, "change", 0, change) ||
        !Option(options, "cancel", 0, cancel) || !Option(options, "type", 0, type) ||
        !Option(options, "max", 0, max) || !Option(options, "repeat", 0, repeat) ||
        !Option(options, "reset", 1, reset) || !Option(options, "title", 0, title))
        return "ERR not a number";
    for (const char* key : {"ok", "change", "cancel"})
        Record(options, key);
    // With reset=0 the dialog keeps the earlier opening's state, and only the options given below
    // replace parts of it.
    if (reset)
        m_numeric.Reset();
    if (title)
        m_numeric.SetTitle(title);
    if (Has(options, "type"))
        m_numeric.SetType(type);
    // A refusal returns before the focus moves, but the recorders, title and type set above stay
    // in place.
    if (Has(options, "max") && !m_numeric.SetMaxLength(static_cast<unsigned>(max)))
        return "ERR maximum length refused";
    if (Has(options, "repeat"))
        m_numeric.SetRepeatEntry(repeat != 0);
    m_numeric.SetCommands(change, ok, cancel, 0, MessageOf(options));
    cGWinCollection::SetFocus(&m_numeric, kLevelDialog);
    m_numeric.Draw(false);
    return "OK";
}

std::string cTestOpener::OpenAlpha(const tOptions& options)
{
    int ok = 0, cancel = 0, type = 0, title = 0, icon = 0, max = 0, keep = 0;
    if (!Option(options, "ok", 0, ok) || !Option(options, "cancel", 0, cancel) || !Option(options, "type", 0, type) ||
        !Option(options, "title", 0, title) || !Option(options, "icon", 0, icon) || !Option(options, "max", 0, max) ||
        !Option(options, "keep", 0, keep))
        return "ERR not a number";
    for (const char* key : {"ok", "cancel"})
        Record(options, key);
    // Kept for OnResult, which needs them to decide whether an accepted command closes the
    // keyboard.
    m_alphaOk = ok;
    m_alphaKept = keep != 0;
    const cMessage message = MessageOf(options);
    m_alpha.SetType(type);
    m_alpha.SetTitle(title);
    if (Has(options, "icon"))
        m_alpha.SetIcon(icon);
    m_alpha.SetReturnCommands(ok, cancel, message);
    // Unlike in OpenNumeric, the length is passed on every opening, as 0 when max is not given.
    if (!m_alpha.SetMaxLength(static_cast<unsigned>(max)))
        return "ERR maximum length refused";
    if (Has(options, "ext"))
        m_alpha.SetExtension(options.at("ext"));
    m_alpha.SetText("");
    m_alpha.Open(message);
    cGWinCollection::SetFocus(&m_alpha, kLevelDialog);
    cGWinCollection::SetFocus(&m_alpha, kLevelScreen);
    m_alpha.Draw(false);
    return "OK";
}

std::string cTestOpener::OpenNag(const tOptions& options)
{
    int ok = 0, cancel = 0, text = 0;
    if (!Option(options, "ok", 0, ok) || !Option(options, "cancel", 0, cancel) || !Option(options, "text", 0, text))
        return "ERR not a number";
    for (const char* key : {"ok", "cancel"})
        Record(options, key);
    m_nag.Open(MessageOf(options));
    cGWinCollection::SetFocus(&m_nag, kLevelDialog);
    m_nag.MessageWindow().SetText(text);
    m_nag.SetCommands(ok, cancel);
    m_nag.Draw(false);
    return "OK";
}

const cResponse* cTestOpener::OnResult(cMessage& message)
{
    // Command 120 from source 1, channel 0, index 2, units 93 to 93 and parameter 5 is recorded as
    // 120 1 0 2 93>93 "5".
    m_results.push_back(std::to_string(message.GetCommand()) + " " + std::to_string(message.GetSource()) + " " +
                        std::to_string(message.GetChannel()) + " " + std::to_string(message.GetIndex()) + " " +
                        std::to_string(message.GetUnitsFrom()) + ">" + std::to_string(message.GetUnitsTo()) + " " +
                        Quoted(message.GetParam()));
    m_response = cResponse(m_accept);
    // An accepted text leaves the keyboard, as its openers leave it: their
    // screen and the menu take the levels it held.
    if (m_accept && !m_alphaKept && message.GetCommand() == m_alphaOk && cGWinCollection::IsFocused(&m_alpha)) {
        // The focus test in the condition matters because the numeric dialog or the prompt may
        // have been opened with the same ok id while the keyboard is not on show.
        cMessage leave;
        cCommand::Instance()->Execute(CMD_APP_MEASURE, leave);
        cCommand::Instance()->Execute(CMD_INPUT_MENU, leave);
        m_response = cResponse(true);
    }
    // The caller gets a pointer to the member, not to a local, so it stays valid after the return;
    // the next recorded command overwrites it.
    return &m_response;
}
