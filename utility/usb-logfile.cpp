#include "utility/usb-logfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "hosted-board/pass-record.h"
#include "utility/log.h"

namespace {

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

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A part of an elapsed time as the stamp prints it: negative parts as 0.
unsigned long StampPart(double value)
{
    if (!(value > 0.0))
        return 0;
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

} // namespace

bool IsPlainLogName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char ch : name) {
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
    if (m_file)
        fclose(m_file);
}

const std::vector<USBLogFile*>& USBLogFile::Files() { return Registry(); }

void USBLogFile::SetDataSource(cLogDataSource* source) { DataSource() = source; }

cLogDataSource& USBLogFile::Source()
{
    static cNoDataSource none;
    return DataSource() ? *DataSource() : none;
}

bool USBLogFile::Open(const std::string& name, const char* mode)
{
    Close();
    m_file = fopen(StickFile(name).c_str(), mode);
    if (!m_file)
        return false;
    m_name = name;
    WriteHeader();
    return true;
}

bool USBLogFile::OpenFile(const std::string& name)
{
    struct stat info {};
    if (!IsPlainLogName(name) || lstat(StickFile(name).c_str(), &info) == 0)
        return false;
    // Exclusive: a file that appeared since the check is not truncated.
    return Open(name, "wxe");
}

bool USBLogFile::AppendFile(const std::string& name) { return IsPlainLogName(name) && Open(name, "ae"); }

void USBLogFile::Close()
{
    if (m_file) {
        fclose(m_file);
        m_file = nullptr;
    }
    m_name.clear();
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
    }
    SetDataSource(nullptr);
    RemoteLogFile::SetTextMask(nullptr);
}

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
    m_series.clear();
    m_lineCounter = 0;
    m_clock.Start();
    m_csv = EndsWith(GetFileName(), kCsvSuffix);

    FILE* file = Stream();
    const std::string identity = Source().Identity();
    if (!m_csv) {
        KTR_DIAG(file, 0, "streaming-uncompressed-0.6.1394\r\n");
        KTR_DIAG(file, 0, "[Title]\r\n%s\r\n", identity.c_str());
        KTR_DIAG(file, 0, "[YAxis]\r\nPressure\r\n");
        KTR_DIAG(file, 0, "[Data]\r\n");
        return;
    }

    KTR_DIAG(file, 0, "DEVICE_ID,%s\r\n", identity.c_str());
    KTR_DIAG(file, 0, "\r\n");
    std::string columns;
    const std::vector<sLogChannel> channels = Source().Channels();
    for (const sLogChannel& channel : channels) {
        if (columns.empty())
            KTR_DIAG(file, 0, "CHANNEL,RANGE,UNITS,PTYPE,DEVICE_ID\r\n");
        KTR_DIAG(file, 0, "%s,%s,%s,%s,%s\r\n", channel.name.c_str(), channel.range.c_str(), channel.units.c_str(),
                 channel.measureType.c_str(), channel.moduleId.c_str());
        columns += "," + channel.name + "," + channel.name + kRateSuffix;
    }
    KTR_DIAG(file, 0, "\r\n");
    if (columns.empty())
        KTR_DIAG(file, 0, "\r\n");
    else
        KTR_DIAG(file, 0, "TIME%s\r\n", columns.c_str());
}

void GraphLogFile::WriteRecord()
{
    if (!IsOpen())
        return;
    NotePassWork(PASS_DATA_LOG);
    const std::vector<sDataRecord> records = Source().Records();
    if (!m_csv) {
        for (const sDataRecord& record : records) {
            WritePoint(record.name, kPointLine, record.pressure);
            WritePoint(record.name + kRateSuffix, kPointLine, record.rate);
        }
        return;
    }
    std::string line;
    if (!records.empty()) {
        line = TimeStamp();
        for (const sDataRecord& record : records)
            line += "," + record.pressureText + "," + record.rateText;
    }
    KTR_DIAG(Stream(), 0, "%s\r\n", line.c_str());
}

void GraphLogFile::WritePoint(const std::string& series, const std::string& line, double value)
{
    if (!IsOpen())
        return;
    FILE* file = Stream();
    const double t = m_clock.Elapsed();
    auto found = m_series.find(series);
    if (found == m_series.end()) {
        sSeries entry;
        entry.number = static_cast<unsigned>(m_series.size());
        KTR_DIAG(file, 0, "ADD_DATAPOINT,%u\r\n%s\r\n", entry.number, series.c_str());
        found = m_series.emplace(series, entry).first;
    }
    sSeries& entry = found->second;
    auto lineFound = entry.lines.find(line);
    if (lineFound == entry.lines.end()) {
        KTR_DIAG(file, 0, "ADD_SINGLE_LINE,%u,%u\r\n%s\r\n", entry.number, m_lineCounter, line.c_str());
        lineFound = entry.lines.emplace(line, m_lineCounter++).first;
    }
    KTR_DIAG(file, 0, "POINT,%u,%f,%f\r\n", lineFound->second, t, value);
    m_firstStamp = 0;
}

// ---- RemoteLogFile ------------------------------------------------------

std::string RemoteLogFile::TimeStamp() { return StampSince(m_clock, m_firstStamp); }

void RemoteLogFile::ForgetRun() { m_firstStamp = 0; }

void RemoteLogFile::WriteHeader()
{
    m_firstStamp = 0;
    FILE* file = Stream();
    KTR_DIAG(file, 0, "\r\n");
    KTR_DIAG(file, 0, "REMOTE LOGGING STARTED for DEVICE_ID %s\r\n", Source().Identity().c_str());
    KTR_DIAG(file, 0, "\r\n");
}

void RemoteLogFile::LogReceived(int portType, const char* text)
{
    if (IsOpen())
        WriteRecord("RX", portType, text ? text : "");
}

void RemoteLogFile::LogSent(int portType, const char* bytes, int length)
{
    if (IsOpen())
        WriteRecord("TX", portType, bytes && length > 0 ? std::string(bytes, static_cast<size_t>(length)) : "");
}

void RemoteLogFile::WriteRecord(const char* tag, int portType, const std::string& data)
{
    if (!IsOpen())
        return;
    std::string port = kPortNames[portType >= 0 && portType < kPortKinds ? portType : kPortKinds - 1];
    if (port.find("GPIB") != std::string::npos)
        port = "GPIB" + std::to_string(Source().GpibAddress());
    const std::string stamp = TimeStamp();
    const std::string shown = TextMask() ? TextMask()(data) : HideAll(data);
    FILE* file = Stream();
    KTR_DIAG(file, 0, "<%s>%s %s<data>", tag, stamp.c_str(), port.c_str());
    fwrite(shown.data(), 1, shown.size(), file);
    KTR_DIAG(file, 0, "</data></%s>\r\n", tag);
}

void RemoteLogFile::SetTextMask(tTextMask mask) { TextMask() = mask; }
