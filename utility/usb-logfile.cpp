/*
 * Builds log records in memory and writes each one whole to a file on the USB stick. Opening a
 * file runs the derived class's WriteHeader, which fills m_record through Print just as later
 * records do. WriteOut then sends that buffer to the file, and m_end marks the length after the
 * last complete record, the point a failed write is cut back to. The data source, text mask and
 * failure call are single slots shared by both kinds of log. The source has to be set before a
 * file is opened, because the headers read the identity at that moment.
 */
#include "utility/usb-logfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "hosted-board/board-facts.h"
#include "hosted-board/board-media.h"
#include "hosted-board/board-path.h"
#include "hosted-board/pass-record.h"
#include "utility/control-bytes.h"
#include "utility/log.h"

namespace {

// The list is built on first use, so the global log objects can register from their constructors
// before main runs. It holds plain pointers and owns none of the logs.
std::vector<USBLogFile*>& Registry()
{
    static std::vector<USBLogFile*> files;
    return files;
}

std::string StickFile(const std::string& name) { return BoardPath(std::string(kStickFolder) + "/" + name); }

// The values of an instrument without channels, before one is handed in.
class cNoDataSource : public cLogDataSource {
public:
    std::string Identity() override { return std::string(); }
    std::vector<sLogChannel> Channels() override { return {}; }
    std::vector<sDataRecord> Records() override { return {}; }
    int GpibAddress() override { return 0; }
};

// Returning a reference to the pointer lets the same function serve for reading and for setting
// the slot, which starts as null.
cLogDataSource*& DataSource()
{
    static cLogDataSource* source = nullptr;
    return source;
}

// Names of the remote port kinds 0 to 9.
constexpr const char* kPortNames[] = {"SYSTEM", "LOCAL", "GPIB0", "GPIB1", "RS232",
                                      "USB",    "ETHERNET", "WIFI", "BLUETOOTH", "UNKNOWN"};
constexpr int kPortKinds = sizeof kPortNames / sizeof kPortNames[0];

constexpr const char* kCsvSuffix = ".csv";
constexpr const char* kRateSuffix = "_RATE";
constexpr const char* kPointLine = "Primary";

// The size test comes first because the subtraction would wrap around for a text shorter than the
// suffix. The comparison is case-sensitive: "run.csv" matches ".csv", "run.CSV" does not.
bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A part of an elapsed time as the stamp prints it: negative parts as 0.
unsigned long StampPart(double value)
{
    // Written as a negated comparison so that NaN also ends up as 0.
    if (!(value > 0.0))
        return 0;
    // Values too large are clamped first, since converting a double outside the integer's range is
    // undefined.
    return value >= static_cast<double>(UINT32_MAX) ? UINT32_MAX : static_cast<unsigned long>(value);
}

// Until the instrument hands in its masking, no remote text is shown: each
// character but the line ends becomes an asterisk.
std::string HideAll(const std::string& text)
{
    std::string hidden = text;
    for (char& ch : hidden)
        if (ch != '\r' && ch != '\n')
            ch = '*';
    return hidden;
}

RemoteLogFile::tTextMask& TextMask()
{
    static RemoteLogFile::tTextMask mask = nullptr;
    return mask;
}

USBLogFile::tWriteFailed& WriteFailed()
{
    static USBLogFile::tWriteFailed tell = nullptr;
    return tell;
}

// A log file as fopen's "w" and "a" make one.
constexpr mode_t kLogFileMode = 0666;

} // namespace

bool IsPlainLogName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char ch : name) {
        // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20; the
        // cast keeps names with such bytes, UTF-8 for example, acceptable.
        const unsigned char byte = static_cast<unsigned char>(ch);
        if (ch == '/' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

// Built before main runs, data log first.
GraphLogFile gGraphLogFile;
RemoteLogFile gRemoteLogFile;

// ---- USBLogFile ---------------------------------------------------------

USBLogFile::USBLogFile() { Registry().push_back(this); }

USBLogFile::~USBLogFile()
{
    if (m_fd >= 0)
        close(m_fd);
}

const std::vector<USBLogFile*>& USBLogFile::Files() { return Registry(); }

// The pointer is kept, not owned: the source must live until it is replaced or set to null.
void USBLogFile::SetDataSource(cLogDataSource* source) { DataSource() = source; }

void USBLogFile::SetWriteFailed(tWriteFailed tell) { WriteFailed() = tell; }

// Falls back to an empty source, so callers never have to test for null.
cLogDataSource& USBLogFile::Source()
{
    static cNoDataSource none;
    return DataSource() ? *DataSource() : none;
}

bool USBLogFile::Open(const std::string& name, int flags)
{
    // Any file open until now ends here, even if the new one then fails to open. Checks that must
    // leave the old file open belong before the call to Open.
    Close();
    const std::string path = StickFile(name);
    constexpr int kWriting = O_WRONLY | O_NOCTTY | O_CLOEXEC;
    // Created here, or (appending) the file that was there: a file this
    // open made is known, so that a header that does not fit takes it away.
    m_openError = 0;
    // The first try is always exclusive, which shows whether this call made the file. Only when
    // the file exists and the caller did not ask for O_EXCL does the second try open it as it is.
    m_fd = OpenMediumFile(path, flags | O_CREAT | O_EXCL | kWriting, kLogFileMode);
    const bool created = m_fd >= 0;
    if (m_fd < 0 && errno == EEXIST && (flags & O_EXCL) == 0)
        m_fd = OpenMediumFile(path, (flags & ~O_CREAT) | kWriting, kLogFileMode);
    if (m_fd < 0)
        return Refused(errno);
    struct stat info {};
    // Taken before the header is written: if a header for a 500-byte file fails halfway, the file
    // is cut back to 500 bytes.
    m_end = fstat(m_fd, &info) == 0 ? info.st_size : 0;
    // Must be set before WriteHeader, because the data log picks its format from the name's
    // suffix.
    m_name = name;
    m_record.clear();
    WriteHeader();
    const int error = WriteOut();
    if (error == 0)
        return true;
    // A header that does not fit: the file stays as it was (a new one goes).
    CutBackAndClose();
    // Uses the local path, as closing has already emptied m_name.
    if (created)
        unlink(path.c_str());
    return Refused(error);
}

bool USBLogFile::Refused(int error)
{
    m_openError = error;
    // A name taken is the caller's to tell; the stick's failure is told as
    // a failed write's.
    if (error != EEXIST && WriteFailed())
        WriteFailed()(*this, error);
    return false;
}

bool USBLogFile::OpenFile(const std::string& name)
{
    struct stat info {};
    if (!IsPlainLogName(name)) {
        m_openError = EINVAL;
        return false;
    }
    // Checked here although Open is exclusive, because Open would first close the current file.
    // lstat does not follow links, so a dangling link also counts as a name taken.
    if (lstat(StickFile(name).c_str(), &info) == 0) {
        m_openError = EEXIST;
        return false;
    }
    // Exclusive: a file that appeared since the check is not truncated.
    return Open(name, O_EXCL);
}

bool USBLogFile::AppendFile(const std::string& name)
{
    if (!IsPlainLogName(name)) {
        m_openError = EINVAL;
        return false;
    }
    return Open(name, O_APPEND);
}

void USBLogFile::Close()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    m_name.clear();
    m_record.clear();
}

// Formats into a small buffer and repeats with a larger one when needed. The length excludes the
// final NUL: 255 characters still fit the 256 bytes, while 256 take the second pass with a
// 257-byte string. The argument list is used up by the first pass and has to be started again.
void USBLogFile::Print(const char* format, ...)
{
    char small[256];
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(small, sizeof small, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    if (static_cast<size_t>(length) < sizeof small) {
        m_record.append(small, static_cast<size_t>(length));
        return;
    }
    std::string large(static_cast<size_t>(length) + 1, '\0');
    va_start(arguments, format);
    vsnprintf(&large[0], large.size(), format, arguments);
    va_end(arguments);
    m_record.append(large, 0, static_cast<size_t>(length));
}

void USBLogFile::PrintBytes(const std::string& bytes) { m_record += bytes; }

// Repeats until the whole record is out, since one write may take just a part. The buffer is
// emptied on failure too, but m_end moves only on full success: with m_end at 1000 and 50 of 80
// bytes written before an error, it stays 1000 and CutBackAndClose drops the 50.
int USBLogFile::WriteOut()
{
    size_t done = 0;
    int error = 0;
    while (done < m_record.size()) {
        errno = 0;
        const ssize_t n = WriteMediumFile(m_fd, m_record.data() + done, m_record.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as an I/O error, otherwise the loop would never end. errno is
        // cleared before each write, so a failure that sets none also becomes EIO.
        if (n <= 0) {
            error = n < 0 && errno != 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    m_record.clear();
    if (error == 0)
        m_end += static_cast<off_t>(done);
    return error;
}

void USBLogFile::CutBackAndClose()
{
    // The part of a record that reached the stick goes: the file ends with
    // its last whole record.
    if (ftruncate(m_fd, m_end) != 0)
        KTR_DIAG(stderr, 2, "log file %s not cut back to %lld bytes\n", m_name.c_str(), static_cast<long long>(m_end));
    Close();
}

bool USBLogFile::EndRecord()
{
    // Text built while no file is open is dropped, so it cannot turn up in a later record.
    if (m_fd < 0) {
        m_record.clear();
        return false;
    }
    const int error = WriteOut();
    if (error == 0)
        return true;
    // The log is closed before the failure is told, so the called function finds it with IsOpen
    // false and an empty name.
    CutBackAndClose();
    if (WriteFailed())
        WriteFailed()(*this, error);
    return false;
}

void USBLogFile::CloseAll()
{
    for (USBLogFile* file : Registry())
        file->Close();
}

void USBLogFile::ResetForTests()
{
    for (USBLogFile* file : Registry()) {
        file->Close();
        file->ForgetRun();
        file->m_openError = 0;
    }
    SetDataSource(nullptr);
    SetWriteFailed(nullptr);
    RemoteLogFile::SetTextMask(nullptr);
}

// Takes off whole days, hours, minutes and seconds in turn. 93784.5 s gives 1 day (7384.5 left), 2
// hours (184.5), 3 minutes (4.5), 4 seconds and 500 ms: "001:02:03:04.500". Milliseconds are cut
// off, not rounded, and NaN or infinity prints as zero time.
std::string USBLogFile::FormatElapsed(double t)
{
    if (!std::isfinite(t))
        t = 0.0;
    const double days = std::floor(t / 86400.0);
    t -= days * 86400.0;
    const double hours = std::floor(t / 3600.0);
    t -= hours * 3600.0;
    const double minutes = std::floor(t / 60.0);
    t -= minutes * 60.0;
    const double seconds = std::floor(t);
    t -= seconds;
    const double milliseconds = std::floor(t * 1000.0);
    char text[40];
    snprintf(text, sizeof text, "%.3lu:%.2lu:%.2lu:%.2lu.%.3lu", StampPart(days), StampPart(hours),
             StampPart(minutes), StampPart(seconds), StampPart(milliseconds));
    return text;
}

std::string USBLogFile::StampSince(cStopWatch& clock, int& firstStamp)
{
    if (firstStamp != 1) {
        firstStamp = 1;
        clock.Start();
    }
    return FormatElapsed(clock.Elapsed());
}

// ---- GraphLogFile -------------------------------------------------------

bool GraphLogFile::OpenFile(const std::string& name, int selection)
{
    // Stored before the open, so the selection changes even when the open fails.
    m_selection = selection;
    return USBLogFile::OpenFile(name);
}

bool GraphLogFile::AppendFile(const std::string& name, int selection)
{
    m_selection = selection;
    return USBLogFile::AppendFile(name);
}

std::string GraphLogFile::TimeStamp() { return StampSince(m_clock, m_firstStamp); }

void GraphLogFile::ForgetRun()
{
    m_selection = 0;
    m_firstStamp = 0;
    m_lineCounter = 0;
    m_csv = false;
    m_series.clear();
}

void GraphLogFile::WriteHeader()
{
    // Series and line numbers are valid within one file, so each file starts counting and
    // announcing afresh.
    m_series.clear();
    m_lineCounter = 0;
    // Grapher points count their time from here. CSV stamps do too if m_firstStamp is already 1;
    // otherwise the first stamp restarts the clock.
    m_clock.Start();
    m_csv = EndsWith(GetFileName(), kCsvSuffix);

    const std::string identity = Source().Identity();
    if (!m_csv) {
        Print("streaming-uncompressed-0.6.1394\r\n");
        Print("[Title]\r\n%s\r\n", identity.c_str());
        Print("[YAxis]\r\nPressure\r\n");
        Print("[Data]\r\n");
        return;
    }

    Print("DEVICE_ID,%s\r\n", identity.c_str());
    Print("\r\n");
    std::string columns;
    const std::vector<sLogChannel> channels = Source().Channels();
    for (const sLogChannel& channel : channels) {
        if (columns.empty())
            Print("CHANNEL,RANGE,UNITS,PTYPE,DEVICE_ID\r\n");
        Print("%s,%s,%s,%s,%s\r\n", channel.name.c_str(), channel.range.c_str(), channel.units.c_str(),
              channel.measureType.c_str(), channel.moduleId.c_str());
        // The collected names also serve as the flag for "a channel was seen": the table heading
        // is printed while they are empty. A single channel "A" gives ",A,A_RATE" and so the line
        // "TIME,A,A_RATE".
        columns += "," + channel.name + "," + channel.name + kRateSuffix;
    }
    Print("\r\n");
    if (columns.empty())
        Print("\r\n");
    else
        Print("TIME%s\r\n", columns.c_str());
}

void GraphLogFile::WriteRecord()
{
    if (!IsOpen())
        return;
    NotePassWork(PASS_DATA_LOG);
    const std::vector<sDataRecord> records = Source().Records();
    if (!m_csv) {
        for (const sDataRecord& record : records) {
            AddPoint(record.name, kPointLine, record.pressure);
            AddPoint(record.name + kRateSuffix, kPointLine, record.rate);
        }
        // All points of one pass go out as a single record; with no channel present nothing is
        // written.
        if (!records.empty())
            EndRecord();
        return;
    }
    std::string line;
    if (!records.empty()) {
        line = TimeStamp();
        // Values are matched to the header by position alone, so Records must list the same
        // channels in the same order as Channels did when the file was opened.
        for (const sDataRecord& record : records)
            line += "," + record.pressureText + "," + record.rateText;
    }
    // With no channel present this writes an empty line.
    Print("%s\r\n", line.c_str());
    EndRecord();
}

void GraphLogFile::WritePoint(const std::string& series, const std::string& line, double value)
{
    if (!IsOpen())
        return;
    AddPoint(series, line, value);
    EndRecord();
}

void GraphLogFile::AddPoint(const std::string& series, const std::string& line, double value)
{
    const double t = m_clock.Elapsed();
    auto found = m_series.find(series);
    if (found == m_series.end()) {
        sSeries entry;
        entry.number = static_cast<unsigned>(m_series.size());
        Print("ADD_DATAPOINT,%u\r\n%s\r\n", entry.number, series.c_str());
        found = m_series.emplace(series, entry).first;
    }
    sSeries& entry = found->second;
    auto lineFound = entry.lines.find(line);
    if (lineFound == entry.lines.end()) {
        Print("ADD_SINGLE_LINE,%u,%u\r\n%s\r\n", entry.number, m_lineCounter, line.c_str());
        lineFound = entry.lines.emplace(line, m_lineCounter++).first;
    }
    Print("POINT,%u,%f,%f\r\n", lineFound->second, t, value);
    // Makes the next TimeStamp call restart the clock.
    m_firstStamp = 0;
}

// ---- RemoteLogFile ------------------------------------------------------

std::string RemoteLogFile::TimeStamp() { return StampSince(m_clock, m_firstStamp); }

void RemoteLogFile::ForgetRun() { m_firstStamp = 0; }

void RemoteLogFile::WriteHeader()
{
    // Stamps thus count from the first record after the header, not from the opening of the file.
    m_firstStamp = 0;
    Print("\r\n");
    Print("REMOTE LOGGING STARTED for DEVICE_ID %s\r\n", Source().Identity().c_str());
    Print("\r\n");
}

void RemoteLogFile::LogReceived(int portType, const char* text)
{
    if (IsOpen())
        WriteRecord("RX", portType, text ? text : "");
}

void RemoteLogFile::LogSent(int portType, const char* bytes, int length)
{
    // The length is passed on because sent bytes may contain NULs; null bytes or a length of 0 or
    // less still log an empty record.
    if (IsOpen())
        WriteRecord("TX", portType, bytes && length > 0 ? std::string(bytes, static_cast<size_t>(length)) : "");
}

void RemoteLogFile::WriteRecord(const char* tag, int portType, const std::string& data)
{
    if (!IsOpen())
        return;
    // Kinds outside 0 to 9 share the last name, "UNKNOWN".
    std::string port = kPortNames[portType >= 0 && portType < kPortKinds ? portType : kPortKinds - 1];
    // Both GPIB kinds show the instrument's address in place of their index: at address 7 either
    // one prints "GPIB7".
    if (port.find("GPIB") != std::string::npos)
        port = "GPIB" + std::to_string(Source().GpibAddress());
    const std::string stamp = TimeStamp();
    // The mask gets the text as it came; control bytes are handled afterwards, on the masked copy.
    std::string shown = TextMask() ? TextMask()(data) : HideAll(data);
    BlankControlBytesInLines(shown);
    Print("<%s>%s %s<data>", tag, stamp.c_str(), port.c_str());
    // Added as raw bytes, since "%s" would stop at the first NUL.
    PrintBytes(shown);
    Print("</data></%s>\r\n", tag);
    EndRecord();
}

void RemoteLogFile::SetTextMask(tTextMask mask) { TextMask() = mask; }
