#include "managers/seqmgr.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "command/command.h"
#include "command/parser-zentar.h"
#include "command/sequence.h"
#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "utility/channels.h"
#include "utility/poweron.h"
#include "utility/system-call.h"
#include "utility/whole-file.h"

namespace {

constexpr const char* kSequenceMgrSource = "seqmgr";
// Error records of sequences carry interface type 1.
constexpr int kSequenceType = 1;
constexpr int kSaveErrorCode = 1;

// The sequence file: a header the loader does not read, the label and the
// notes as commands, then one command line per step.
constexpr const char* kHeader = "ZENTAR TEST PROCEDURE FILE V1.0";
constexpr const char* kLabelKeyword = "SEQLABEL ";
constexpr const char* kNotesKeyword = "SEQNOTES ";
constexpr const char* kLineEnd = "\r\n";
constexpr const char* kSequenceFolder = "seq";
// Lines are read whole; a line longer than any a host can send is no
// sequence line and ends the loading.
constexpr size_t kLongestLine = 1 << 20;

constexpr const char* kStateNames[] = {"Command", "Delay", "Wait", "Paused", "Complete"};

// What a wait step waits for, by the first word its parameter holds.
struct sWaitWord {
    const char* word;
    int kind;
};
constexpr sWaitWord kWaitWords[] = {
    {"STAB", cSequenceMgr::WAIT_STABLE},
    {"VAC", cSequenceMgr::WAIT_VACUUM},
    {"PUMP", cSequenceMgr::WAIT_VACUUM},
    {"LEAK", cSequenceMgr::WAIT_LEAK_TEST},
};

// Step texts the screens show, at most this long.
constexpr size_t kShownText = 39;
// Keyword texts the step list shows in a shorter form.
struct sShownKeyword {
    const char* holding;
    const char* shown;
};
constexpr sShownKeyword kShownKeywords[] = {{"SEQWAIT", "WAIT"}, {"SET ZERO", "ZERO"}};

constexpr const char* kIndexOutOfRange = "Seq index out of range";

// The error tone of a failed step.
constexpr int kErrorTone = 0;

int g_instances = 0;

const cResponse* RunSequenceOnBus(int id, const cMessage& message)
{
    return cCommand::Instance()->Execute(id, message);
}

// The first message the parser queued for the line, the rest dropped;
// false when the line yields none.
bool ParseLine(const std::string& line, cMessage& message, cMessage& parsed)
{
    cZentarParser& parser = cSequenceMgr::Parser();
    const bool accepted = parser.Parse(line, message, 0);
    const bool queued = accepted && parser.HasMessage();
    if (queued)
        parsed = parser.NextMessage();
    while (parser.HasMessage())
        parser.NextMessage();
    return queued;
}

// A step as the load keeps it: a zero of the selected module runs as a zero.
cMessage AsLoaded(const cMessage& step)
{
    cMessage loaded = step;
    if (loaded.GetCommand() == CMD_ZERO_ONE)
        loaded.SetCommand(CMD_ZERO);
    return loaded;
}

// A step line read as the load reads it; false when it yields no step.
bool ReadStep(const std::string& line, cMessage& message, cMessage& step)
{
    if (!ParseLine(line, message, step))
        return false;
    step = AsLoaded(step);
    return true;
}

// What a step line carries.
bool IsSameStep(const cMessage& a, const cMessage& b)
{
    return a.GetCommand() == b.GetCommand() && a.GetParserCode() == b.GetParserCode() &&
           a.GetUnitsFrom() == b.GetUnitsFrom() && a.GetUnitsTo() == b.GetUnitsTo() && a.GetIndex() == b.GetIndex() &&
           a.GetParam() == b.GetParam();
}

// One whole line with its line end, byte for byte (a NUL too); false at the
// end of the file and for a line too long to be one.
bool ReadLine(FILE* file, std::string& line)
{
    line.clear();
    for (int ch; (ch = getc(file)) != EOF;) {
        line += static_cast<char>(ch);
        if (ch == '\n')
            return true;
        if (line.size() > kLongestLine)
            return false;
    }
    return !line.empty();
}

} // namespace

// ---------------------------------------------------------------------------
// Shared records and parser

cSequence& cSequenceMgr::Record(int n)
{
    static cSequence records[kRecords];
    return records[static_cast<unsigned>(n) % kRecords];
}

cZentarParser& cSequenceMgr::Parser()
{
    static cZentarParser parser;
    return parser;
}

std::string cSequenceMgr::FilePath(int n)
{
    const std::string settings = SdCardPresent() ? BoardPath(kCardSettings) : kSettingsFolderName;
    return settings + "/" + kSequenceFolder + "/seq" + std::to_string(n) + ".txt";
}

cSequenceMgr::sStepLine cSequenceMgr::StepLine(const cMessage& step)
{
    cZentarParser& parser = Parser();
    const cZentarCommand& commands = parser.CommandSet();
    const bool custom = step.GetCommand() == CMD_PARSER_SPECIFIC;
    const std::vector<int> codes =
        custom ? std::vector<int>{step.GetParserCode()} : commands.CodesOfCommand(step.GetCommand());
    auto reaches = [&](int code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); };
    const cMessage wanted = AsLoaded(step);
    // Checked against the parser without a trace: a split row is offered
    // only a parameter it takes, so no check leaves an error behind.
    auto readsBack = [&](const std::string& keyword, const std::string& param) {
        cMessage base = step;
        cMessage read;
        return ReadStep(keyword + " " + param, base, read) && IsSameStep(read, wanted);
    };
    const std::string params[] = {step.GetParam(), std::to_string(step.GetIndex()) + "," + step.GetParam()};

    // A native keyword holding a blank is never read back, nor is the empty one.
    for (const auto& [keyword, code] : parser.Keywords()) {
        if (!reaches(code) || keyword.empty() || keyword.find(' ') != std::string::npos)
            continue;
        for (const std::string& param : params)
            if (commands.Takes(code, param) && readsBack(keyword, param))
                return {keyword, param};
    }
    // The emulation dialect's form, the prefix first; one-word keywords
    // before two-word ones.
    std::vector<std::string> emulation;
    for (const auto& [keyword, code] : parser.EmulationKeywords())
        if (reaches(code) && !keyword.empty())
            emulation.push_back(std::string(cZentarParser::kEmulationPrefix) + " " + keyword);
    std::stable_partition(emulation.begin(), emulation.end(),
                          [](const std::string& keyword) { return std::count(keyword.begin(), keyword.end(), ' ') == 1; });
    for (const std::string& keyword : emulation)
        for (const std::string& param : params)
            if (readsBack(keyword, param))
                return {keyword, param};
    return {cMessage::Line(parser.ResponseText(step.GetCommand())), step.GetParam()};
}

// ---------------------------------------------------------------------------
// Construction

const cSequenceMgr::sCommandRow cSequenceMgr::kCommands[] = {
    {CMD_SEQSEL, &cSequenceMgr::SelectCommand},
    {CMD_SEQNEW, &cSequenceMgr::New},
    {CMD_SEQNAME, &cSequenceMgr::SetLabel},
    {CMD_SEQNOTES, &cSequenceMgr::SetNotes},
    {CMD_SEQSTEP, &cSequenceMgr::SetStep},
    {CMD_SEQCMD, &cSequenceMgr::AddLine},
    {CMD_SEQADD, &cSequenceMgr::AddMessage},
    {CMD_SEQINS, &cSequenceMgr::InsertStep},
    {CMD_SEQDEL, &cSequenceMgr::DeleteStep},
    {CMD_SEQCHG, &cSequenceMgr::ChangeCommand},
    {CMD_SEQCHGDAT, &cSequenceMgr::ChangeData},
    {CMD_SEQSAVE, &cSequenceMgr::SaveCommand},
    {CMD_SEQLOAD, &cSequenceMgr::LoadCommand},
    {CMD_SEQSTART, &cSequenceMgr::Start},
    {CMD_SEQBACK, &cSequenceMgr::Back},
    {CMD_SEQNEXT, &cSequenceMgr::NextCommand},
    {CMD_SEQPAUSE, &cSequenceMgr::Pause},
    {CMD_SEQUNPAUSE, &cSequenceMgr::Unpause},
    {CMD_SEQSTOP, &cSequenceMgr::Stop},
    {CMD_SEQWAIT, &cSequenceMgr::Wait},
    {CMD_SEQDELAY, &cSequenceMgr::Delay},
    {QRY_SEQSEL, &cSequenceMgr::SelectionQuery},
    {QRY_SEQNAME, &cSequenceMgr::LabelQuery},
    {QRY_SEQSPECNAME, &cSequenceMgr::RecordLabelQuery},
    {QRY_SEQNOTES, &cSequenceMgr::NotesQuery},
    {QRY_SEQSTEP, &cSequenceMgr::StepQuery},
    {QRY_SEQCMD, &cSequenceMgr::KeywordQuery},
    {QRY_SEQCMDENUM, &cSequenceMgr::CommandQuery},
    {QRY_SEQSTATE, &cSequenceMgr::StateQuery},
    {QRY_SEQTIME, &cSequenceMgr::TimeQuery},
    {QRY_SEQCMDSTR, &cSequenceMgr::KeywordTextQuery},
    {QRY_SEQDATSTR, &cSequenceMgr::DataTextQuery},
    {QRY_SEQMAXIDX, &cSequenceMgr::CountQuery},
};

cSequenceMgr::cSequenceMgr() : m_channel(g_instances++ % kChannelCount)
{
    m_error.SetSource(kSequenceMgrSource);
    m_error.SetType(kSequenceType);
    m_error.SetCode(0);
    m_log.SetSource(kSequenceMgrSource);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_log.Write("Create sequence manager...");
    RegisterCommands();

    int stored = 0;
    cPowerOn::GetInstance()->GetUShort(SETTING_SELECTED_SEQUENCE, stored, m_channel);
    if (m_channel == kChannelA)
        for (int n = 0; n < kUserRecords; ++n)
            Load(n);
    Select(stored);
    m_saved = static_cast<int32_t>(m_current);
    m_stepStart = cTimeValue::Now();
}

void cSequenceMgr::RegisterCommands()
{
    for (const sCommandRow& row : kCommands)
        cCommand::Instance()->RegisterCmd(m_channel, row.id, this, row.handler);
}

const cResponse* cSequenceMgr::Answer(bool ok, int displayCode)
{
    m_response.Clear();
    m_response.SetOk(ok);
    m_response.SetDCode(displayCode);
    return &m_response;
}

const cResponse* cSequenceMgr::AnswerText(const std::string& text)
{
    m_response.Clear();
    m_response.SetText(text);
    m_response.SetOk(true);
    return &m_response;
}

// ---------------------------------------------------------------------------
// Selection, running

bool cSequenceMgr::Select(int n)
{
    if (n < 0 || n >= kRecords)
        return false;
    m_current = static_cast<uint32_t>(n);
    Current().Rewind();
    if (n < kUserRecords)
        cPowerOn::GetInstance()->SetUShort(SETTING_SELECTED_SEQUENCE, static_cast<uint16_t>(n), m_channel);
    return true;
}

bool cSequenceMgr::SelectAsCommand(unsigned index, cMessage& message)
{
    // A temporary sequence remembers the one to return to.
    if (index >= kUserRecords)
        m_saved = static_cast<int32_t>(m_current);
    if (index >= kRecords)
        return false;
    StopRunning(message);
    return Select(static_cast<int>(index));
}

void cSequenceMgr::StopRunning(cMessage& message)
{
    m_pausedInStep = false;
    if (m_running) {
        m_running = false;
        cSequence& record = Current();
        record.SetPosition(1);
        // The lock steps run again in order: the keypad ends as the
        // sequence would have left it. A temporary sequence (the autozero)
        // also ends in the measure type it would have left: its last
        // measure-type step, which puts back the user's, runs.
        int measureTypeStep = 0;
        for (int n = 1; n <= record.GetCount() && n <= cSequence::kSlots; ++n) {
            const cMessage step = *record.StepAt(n);
            if (step.GetCommand() == CMD_KLOCK)
                RunSequenceOnBus(CMD_KLOCK, step);
            if (step.GetCommand() == CMD_MTYPE)
                measureTypeStep = n;
        }
        if (m_current >= kUserRecords) {
            if (measureTypeStep > 0) {
                // As the step would have run.
                cMessage restore = *record.StepAt(measureTypeStep);
                restore.SetSource(SOURCE_LOCAL);
                restore.SetChannel(m_channel);
                RunSequenceOnBus(CMD_MTYPE, restore);
            }
            SelectAsCommand(static_cast<unsigned>(m_saved), message);
        }
    }
    m_state = STATE_COMPLETE;
}

void cSequenceMgr::Advance()
{
    if (!Current().Next())
        m_state = STATE_COMPLETE;
}

void cSequenceMgr::Resume()
{
    const bool endStep = m_state == STATE_DELAY || m_state == STATE_WAIT || (m_state == STATE_PAUSED && m_pausedInStep);
    m_pausedInStep = false;
    m_state = STATE_COMMAND;
    if (endStep)
        Advance();
}

void cSequenceMgr::Update()
{
    int displayCode = 0;
    const cTimeValue now = cTimeValue::Now();
    m_elapsed = std::clamp(cTimeValue::Difference(now, m_stepStart).Count(), 0, kMaxElapsed);
    if (m_elapsed != m_lastReported) {
        displayCode = DCODE_ELAPSED;
        m_lastReported = m_elapsed;
    }
    if (!m_running)
        return;

    switch (m_state) {
    case STATE_COMMAND:
        RunStep();
        displayCode = DCODE_STEP_MOVED;
        m_stepStart = now;
        break;
    case STATE_DELAY:
        if (static_cast<int64_t>(m_delay) < m_elapsed) {
            m_state = STATE_COMMAND;
            Advance();
        }
        break;
    case STATE_WAIT:
        switch (m_waitKind) {
        case WAIT_STABLE:
        case WAIT_VACUUM:
            m_state = STATE_COMMAND;
            Advance();
            break;
        case WAIT_OPERATOR:
            // The operator goes on with the step after the wait.
            m_state = STATE_PAUSED;
            m_pausedInStep = false;
            displayCode = DCODE_PAUSED;
            Advance();
            break;
        case WAIT_LEAK_TEST:
            if (RunSequenceOnBus(QRY_LEAK_STATE, m_work)->GetRawText().find("COMPLETE") != std::string::npos) {
                m_state = STATE_COMMAND;
                Advance();
            }
            break;
        default:
            break;
        }
        break;
    case STATE_PAUSED:
        break;
    case STATE_COMPLETE:
        if (m_current >= kUserRecords)
            SelectAsCommand(static_cast<unsigned>(m_saved), m_work);
        displayCode = DCODE_COMPLETE;
        m_running = false;
        break;
    }

    if (displayCode != 0) {
        m_work.SetChannel(m_channel);
        m_work.SetIndex(displayCode);
        RunSequenceOnBus(CMD_DCODE, m_work);
    }
}

void cSequenceMgr::RunStep()
{
    m_work = *Current().CurrentStep();
    m_work.SetSource(SOURCE_LOCAL);
    m_work.SetChannel(m_channel);
    if (m_work.GetCommand() == CMD_ZERO_ONE) {
        m_work.SetCommand(CMD_ZERO);
        m_work.SetSensorSelected(false);
    }
    const int id = m_work.GetCommand();

    // A zero runs with calibration enabled, and the setting is put back.
    bool calibrationWasDisabled = false;
    if (id == CMD_ZERO) {
        cMessage calibration = m_work;
        if (RunSequenceOnBus(QRY_CALDISABLE, calibration)->GetFieldBool(0)) {
            calibration.SetParam("FALSE");
            RunSequenceOnBus(CMD_CALDISABLE, calibration);
            calibrationWasDisabled = true;
        }
    }
    m_response = *RunSequenceOnBus(id, m_work);
    if (!m_response.IsOk())
        Beep(kErrorTone);
    if (calibrationWasDisabled) {
        m_work.SetParam("TRUE");
        RunSequenceOnBus(CMD_CALDISABLE, m_work);
    }
    // A delay or wait step moves on once it has ended.
    if (id != CMD_SEQWAIT && id != CMD_SEQDELAY)
        Advance();
}

// ---------------------------------------------------------------------------
// Files

bool cSequenceMgr::Load(int n)
{
    if (n < 0 || n >= kUserRecords)
        return false;
    const std::string path = FilePath(n);
    std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path.c_str(), "re"), fclose);
    if (!file) {
        m_log.Write("Load file open error class cSequenceMgr:" + path);
        return false;
    }
    m_work.SetChannel(m_channel);
    m_work.SetParam(n);
    RunSequenceOnBus(CMD_SEQSEL, m_work);
    cSequence& record = Record(n);
    record.Clear();

    // Header, label and notes; a file ending before them loads nothing.
    std::string lines[3];
    for (std::string& line : lines)
        if (!ReadLine(file.get(), line))
            return true;
    for (int i = 1; i < 3; ++i) {
        m_work.SetSource(SOURCE_LOCAL);
        cMessage parsed;
        if (ParseLine(lines[i], m_work, parsed)) {
            m_work = parsed;
            RunSequenceOnBus(m_work.GetCommand(), m_work);
        }
    }
    // Steps are read from fresh messages of the local user interface.
    for (std::string line; ReadLine(file.get(), line);) {
        cMessage message;
        message.SetSource(SOURCE_LOCAL);
        message.SetChannel(m_channel);
        cMessage step;
        if (!ReadStep(line, message, step))
            break;
        record.AddStep(step);
    }
    return true;
}

bool cSequenceMgr::Save(int n)
{
    if (n < 0 || n >= kUserRecords)
        return false;
    // A card without a sequence folder gets one.
    const std::string path = FilePath(n);
    const std::string folder = path.substr(0, path.rfind('/'));
    mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    cFileReplacement file(path);
    if (!file.IsOpen())
        return SaveFailed(path);

    cSequence& record = Record(n);
    std::string text = std::string(kHeader) + kLineEnd;
    // In UTF-8, which the load reads back: the 8-bit copy of a character
    // beyond ASCII would not be (and one whose low byte is 0 ends a line).
    text += std::string(kLabelKeyword) + " " + record.GetLabel().ToUtf8() + kLineEnd;
    text += std::string(kNotesKeyword) + " " + record.GetNotes().ToUtf8() + kLineEnd;
    m_work.SetChannel(m_channel);
    m_work.SetParam(n);
    RunSequenceOnBus(CMD_SEQSEL, m_work);
    for (int position = 1; record.SetPosition(position); ++position) {
        m_work = *record.CurrentStep();
        if (m_work.GetCommand() == 0)
            break;
        const sStepLine line = StepLine(m_work);
        text += line.keyword + " " + line.param + kLineEnd;
    }
    record.Rewind();
    // Written whole and forced to the card, or the old file stays.
    if (!file.Write(text.data(), text.size()) || !file.Commit())
        return SaveFailed(path);
    return true;
}

bool cSequenceMgr::SaveFailed(const std::string& path)
{
    m_error.SetCode(kSaveErrorCode);
    m_error.SetMessage("sequence file save error");
    m_log.Write("sequence file save error " + path);
    return false;
}

// ---------------------------------------------------------------------------
// Commands

const cResponse* cSequenceMgr::SelectCommand(cMessage& message)
{
    const bool ok = SelectAsCommand(message.GetFieldUInt(0), message);
    return Answer(ok, DCODE_SELECTED);
}

const cResponse* cSequenceMgr::New(cMessage& message)
{
    if (!SelectAsCommand(message.GetFieldUInt(0), message))
        return &RESPONSE_FAIL;
    Current().Clear();
    return &RESPONSE_OK;
}

const cResponse* cSequenceMgr::SetLabel(cMessage& message) { return Answer(Current().SetLabel(message.GetParam().c_str())); }

const cResponse* cSequenceMgr::SetNotes(cMessage& message) { return Answer(Current().SetNotes(message.GetParam().c_str())); }

const cResponse* cSequenceMgr::SetStep(cMessage& message) { return Answer(Current().SetPosition(message.GetFieldInt(0))); }

const cResponse* cSequenceMgr::AddLine(cMessage& message)
{
    cMessage step;
    const bool ok = ParseLine(message.GetParam(), message, step) && Current().AddStep(step);
    return Answer(ok);
}

const cResponse* cSequenceMgr::AddMessage(cMessage& message)
{
    cMessage step = message;
    step.SetCommand(message.GetParserCode());
    return Answer(Current().AddStep(step));
}

const cResponse* cSequenceMgr::InsertStep(cMessage&)
{
    const bool ok = Current().InsertBlank();
    return Answer(ok, ok ? DCODE_STEP_MOVED : 0);
}

const cResponse* cSequenceMgr::DeleteStep(cMessage&)
{
    const bool ok = Current().Delete();
    return Answer(ok, ok ? DCODE_STEP_MOVED : 0);
}

const cResponse* cSequenceMgr::ChangeCommand(cMessage& message)
{
    cMessage step = message;
    step.SetCommand(message.GetIndex());
    const bool ok = Current().Replace(step);
    return Answer(ok, ok ? DCODE_STEP_CHANGED : 0);
}

const cResponse* cSequenceMgr::ChangeData(cMessage& message)
{
    // The step is read again from its own line with the new parameter; a
    // line the parser does not take empties the step.
    m_work = *Current().CurrentStep();
    m_work.SetParam(StepLine(m_work).keyword + " " + message.GetParam());
    cMessage step;
    ParseLine(m_work.GetParam(), m_work, step);
    const bool ok = Current().Replace(step);
    return Answer(ok, ok ? DCODE_STEP_CHANGED : 0);
}

const cResponse* cSequenceMgr::SaveCommand(cMessage&) { return Answer(Save(static_cast<int>(m_current))); }

const cResponse* cSequenceMgr::LoadCommand(cMessage&) { return Answer(Load(static_cast<int>(m_current))); }

const cResponse* cSequenceMgr::Start(cMessage& message)
{
    if (m_state == STATE_PAUSED)
        return Unpause(message);
    m_running = true;
    m_pausedInStep = false;
    Current().Rewind();
    m_state = STATE_COMMAND;
    return Answer(true, DCODE_STARTED);
}

const cResponse* cSequenceMgr::Back(cMessage&)
{
    const bool ok = Current().Previous();
    if (m_state != STATE_PAUSED)
        m_state = STATE_COMMAND;
    // Moved by hand: going on runs the step now at the position.
    m_pausedInStep = false;
    return Answer(ok, DCODE_STEP_MOVED);
}

const cResponse* cSequenceMgr::NextCommand(cMessage&)
{
    if (!Current().Next())
        m_state = STATE_COMPLETE;
    else if (m_state != STATE_PAUSED)
        m_state = STATE_COMMAND;
    m_pausedInStep = false;
    return Answer(true, DCODE_STEP_MOVED);
}

const cResponse* cSequenceMgr::Pause(cMessage&)
{
    m_pausedInStep = m_state == STATE_DELAY || m_state == STATE_WAIT || (m_state == STATE_PAUSED && m_pausedInStep);
    m_state = STATE_PAUSED;
    return Answer(true, DCODE_PAUSED);
}

const cResponse* cSequenceMgr::Unpause(cMessage&)
{
    Resume();
    return Answer(true, DCODE_STEP_MOVED);
}

const cResponse* cSequenceMgr::Stop(cMessage& message)
{
    StopRunning(message);
    return Answer(true, DCODE_STOPPED);
}

const cResponse* cSequenceMgr::Wait(cMessage& message)
{
    m_state = STATE_WAIT;
    m_waitKind = WAIT_OPERATOR;
    for (const sWaitWord& word : kWaitWords) {
        if (message.Contains(word.word)) {
            m_waitKind = word.kind;
            break;
        }
    }
    return Answer(true);
}

const cResponse* cSequenceMgr::Delay(cMessage& message)
{
    m_state = STATE_DELAY;
    // Whole seconds; a negative delay is none.
    m_delay = static_cast<uint32_t>(std::clamp(message.GetFieldDouble(0), 0.0, static_cast<double>(UINT32_MAX)));
    return Answer(true);
}

// ---------------------------------------------------------------------------
// Queries

const cResponse* cSequenceMgr::SelectionQuery(cMessage&) { return AnswerText(std::to_string(m_current)); }

const cResponse* cSequenceMgr::LabelQuery(cMessage&) { return AnswerText(Current().GetLabelText()); }

const cResponse* cSequenceMgr::RecordLabelQuery(cMessage& message)
{
    const int index = message.GetIndex();
    return AnswerText(index >= 0 && index < kRecords ? Record(index).GetLabelText() : kIndexOutOfRange);
}

const cResponse* cSequenceMgr::NotesQuery(cMessage&) { return AnswerText(Current().GetNotesText()); }

const cResponse* cSequenceMgr::StepQuery(cMessage&)
{
    char text[32];
    snprintf(text, sizeof text, " %03d:%03d", Current().GetPosition(), Current().GetCount());
    return AnswerText(text);
}

const cResponse* cSequenceMgr::KeywordQuery(cMessage& message)
{
    return AnswerText(Parser().ResponseText(Current().StepAt(message.GetIndex())->GetCommand()));
}

const cResponse* cSequenceMgr::CommandQuery(cMessage& message)
{
    const int id = Current().StepAt(message.GetIndex())->GetCommand();
    AnswerText(std::to_string(id));
    m_response.SetNumber(id);
    return &m_response;
}

const cResponse* cSequenceMgr::StateQuery(cMessage&) { return AnswerText(kStateNames[m_state]); }

const cResponse* cSequenceMgr::TimeQuery(cMessage&)
{
    char text[32];
    snprintf(text, sizeof text, " %02d:%02d:%02d", m_elapsed / 3600, m_elapsed / 60 % 60, m_elapsed % 60);
    return AnswerText(text);
}

const cResponse* cSequenceMgr::KeywordTextQuery(cMessage& message)
{
    std::string text = cMessage::Line(Parser().ResponseText(Current().StepAt(message.GetIndex())->GetCommand()));
    text = text.substr(0, kShownText);
    for (const sShownKeyword& keyword : kShownKeywords)
        if (text.find(keyword.holding) != std::string::npos)
            text = keyword.shown;
    return AnswerText(text);
}

const cResponse* cSequenceMgr::DataTextQuery(cMessage& message)
{
    return AnswerText(Current().StepAt(message.GetIndex())->GetParam().substr(0, kShownText));
}

const cResponse* cSequenceMgr::CountQuery(cMessage&)
{
    return AnswerText(std::to_string(static_cast<unsigned>(Current().GetCount())));
}
