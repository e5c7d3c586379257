// Data-log files on the USB stick: the data log (GraphLogFile, one record
// per log interval in CSV or grapher stream form) and the remote-traffic log
// (RemoteLogFile, one record per line a remote port receives or sends).
//
// The base USBLogFile keeps the open file below "/media/sda1/" and a
// registry of every log object, so that all of them are closed at once when
// the stick goes away. Each record (and the header) reaches the stick whole,
// in one write, when it is complete: a stick that takes no more (full,
// read-only, pulled) ends the file after its last whole record, closes the
// log and tells the instrument (SetWriteFailed), so what was written stays
// readable and the log does not go on as if it wrote.
//
// The values the logs show (identity, channels, readings, GPIB address) are
// read through internal commands, which this layer cannot reach: the
// instrument manager hands in a cLogDataSource that reads them.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "utility/timer.h"

// One present channel as the data log's CSV header shows it.
struct sLogChannel {
    std::string name;
    std::string range;  // "min ... max" in the channel's display unit
    std::string units;
    std::string measureType;
    std::string moduleId;  // empty for the computed channel
};

// One present channel's values in a data record.
struct sDataRecord {
    std::string name;
    double pressure = 0.0;
    std::string pressureText;
    double rate = 0.0;
    std::string rateText;
};

// What the logs read of the instrument, channels 0 to 4 in order, present
// channels only.
class cLogDataSource {
public:
    virtual ~cLogDataSource() = default;
    // The identity reply (maker, model, serial number, version).
    virtual std::string Identity() = 0;
    virtual std::vector<sLogChannel> Channels() = 0;
    virtual std::vector<sDataRecord> Records() = 0;
    virtual int GpibAddress() = 0;
};

// One file directly in the stick's folder: not empty, no folder part, no
// control bytes (NUL included), not "." or "..".
bool IsPlainLogName(const std::string& name);

class USBLogFile {
public:
    USBLogFile();
    virtual ~USBLogFile();
    USBLogFile(const USBLogFile&) = delete;
    USBLogFile& operator=(const USBLogFile&) = delete;

    // Creates "/media/sda1/" + name and writes the header. False at once,
    // the open file kept, when the name is not one plain file name ('/',
    // control bytes, "." or "..") or the path exists; false, the open file
    // closed, when the creation fails.
    virtual bool OpenFile(const std::string& name);
    // Opens "/media/sda1/" + name for appending (created when missing) and
    // writes a header, a further one after records already there. False
    // for a name that is not one plain file name (the open file kept) or
    // when the open fails (the open file closed).
    virtual bool AppendFile(const std::string& name);
    // Closes the file if one is open; always empties the name.
    virtual void Close();

    static void CloseAll();
    static const std::vector<USBLogFile*>& Files();
    // Tests: every log closed and as the program's start has it (no record
    // written yet, no data source, no write-failure call, no text mask).
    static void ResetForTests();

    std::string GetFileName() const { return m_name; }
    bool IsOpen() const { return m_fd >= 0; }
    // Why the last open or append was refused, an errno: EEXIST for a name
    // taken, EINVAL for one that is not one plain file name, else the
    // stick's (ENOSPC full, EROFS read-only, ...); 0 after one that opened.
    int OpenError() const { return m_openError; }

    // Seconds as "DDD:HH:MM:SS.mmm" (days at least three digits; a negative
    // part prints as 0).
    static std::string FormatElapsed(double seconds);

    // Where the logs read their values; null: nothing present, no identity.
    static void SetDataSource(cLogDataSource* source);

    // Called when a record of an open log could not be written, after the
    // log has closed, and when a log could not be opened or its header not
    // written, with the errno (ENOSPC: the stick is full, EROFS:
    // read-only); a name already taken is not told. Null, as before the
    // instrument hands one in: the log only closes.
    using tWriteFailed = void (*)(USBLogFile& log, int error);
    static void SetWriteFailed(tWriteFailed tell);

protected:
    // Prints the header into the record being built.
    virtual void WriteHeader() = 0;
    // The time stamp of a record.
    virtual std::string TimeStamp() = 0;
    // What the log keeps between its files, as at the program's start.
    virtual void ForgetRun() = 0;

    // Adds to the record being built, printf's way or the bytes as they are.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void PrintBytes(const std::string& bytes);
    // Writes the record built since the last one; a write that fails ends
    // the log (above). False when nothing was written.
    bool EndRecord();
    static cLogDataSource& Source();
    // The stamp shared by both logs: the first one (flag not 1) restarts
    // the clock and sets the flag.
    static std::string StampSince(cStopWatch& clock, int& firstStamp);

private:
    // Opens the file, a new one (O_EXCL) or one to append to (O_APPEND,
    // created when missing), and writes the header: false, and the file as
    // it was (one it created removed), when either fails.
    bool Open(const std::string& name, int flags);
    // Tells the failure of an open (above); false.
    bool Refused(int error);
    // Writes the record built; the errno of a write that failed, else 0.
    int WriteOut();
    // Ends the file after its last whole record and closes the log.
    void CutBackAndClose();

    int m_fd = -1;
    std::string m_name;
    std::string m_record;  // the record being built
    off_t m_end = 0;       // the file's length after its last whole record
    int m_openError = 0;
};

class GraphLogFile : public USBLogFile {
public:
    using USBLogFile::AppendFile;
    using USBLogFile::OpenFile;
    // The channel selection is kept; the records log every present channel.
    bool OpenFile(const std::string& name, int selection);
    bool AppendFile(const std::string& name, int selection);
    int GetSelection() const { return m_selection; }

    // One data record; nothing while no file is open.
    void WriteRecord();
    // One grapher point, announcing its series and line the first time.
    void WritePoint(const std::string& series, const std::string& line, double value);

protected:
    void WriteHeader() override;
    std::string TimeStamp() override;
    void ForgetRun() override;

private:
    // Adds a point to the record being built.
    void AddPoint(const std::string& series, const std::string& line, double value);

    struct sSeries {
        unsigned number = 0;
        std::map<std::string, unsigned> lines;
    };

    int m_selection = 0;
    cStopWatch m_clock;
    int m_firstStamp = 0;
    unsigned m_lineCounter = 0;
    bool m_csv = false;
    std::unordered_map<std::string, sSeries> m_series = std::unordered_map<std::string, sSeries>(10);
};

class RemoteLogFile : public USBLogFile {
public:
    // A line received, or bytes sent, on a remote port of the given kind;
    // nothing is written while no file is open. The text is shown through
    // the text mask.
    void LogReceived(int portType, const char* text);
    void LogSent(int portType, const char* bytes, int length);

    // How the records show the text: the instrument hands in the masking
    // of passwords (it reads lines as the parsers do, above this layer);
    // null, as before it is handed in, shows every character but the line
    // ends as an asterisk.
    using tTextMask = std::string (*)(const std::string& text);
    static void SetTextMask(tTextMask mask);

protected:
    void WriteHeader() override;
    std::string TimeStamp() override;
    void ForgetRun() override;

private:
    void WriteRecord(const char* tag, int portType, const std::string& data);

    cStopWatch m_clock;
    int m_firstStamp = 0;
};

// The program's one data log and one remote-traffic log.
extern GraphLogFile gGraphLogFile;
extern RemoteLogFile gRemoteLogFile;
