// Data-log files on the USB stick: the base USBLogFile keeps the open file
// and a registry of every log object, so that all of them can be closed at
// once when the stick goes away.
//
// Stand-in: opening, appending and closing work on "/media/sda1/" + name;
// headers and records are not written yet, the calls are recorded instead.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class USBLogFile {
public:
    USBLogFile();
    virtual ~USBLogFile();
    USBLogFile(const USBLogFile&) = delete;
    USBLogFile& operator=(const USBLogFile&) = delete;

    // Creates "/media/sda1/" + name; false when it exists or cannot be made.
    virtual bool OpenFile(const std::string& name);
    // Opens "/media/sda1/" + name for appending (created when missing).
    virtual bool AppendFile(const std::string& name);
    // Closes the file if one is open; always empties the name.
    virtual void Close();

    static void CloseAll();
    static const std::vector<USBLogFile*>& Files();

    std::string GetFileName() const { return m_name; }
    bool IsOpen() const { return m_file != nullptr; }

    // Calls recorded by the stand-in, one text per call.
    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

protected:
    void Record(const std::string& call) { m_calls.push_back(call); }

private:
    bool Open(const std::string& name, const char* mode);
    FILE* m_file = nullptr;
    std::string m_name;
    std::vector<std::string> m_calls;
};

class GraphLogFile : public USBLogFile {
public:
    using USBLogFile::AppendFile;
    using USBLogFile::OpenFile;
    bool OpenFile(const std::string& name, int selection);
    bool AppendFile(const std::string& name, int selection);
    // One data record; nothing while no file is open.
    void WriteRecord();
    int GetSelection() const { return m_selection; }

private:
    int m_selection = 0;
};

class RemoteLogFile : public USBLogFile {
public:
    // A line received, or bytes sent, on a remote port of the given kind;
    // nothing is written while no file is open.
    void LogReceived(int portType, const char* text);
    void LogSent(int portType, const char* bytes, int length);

    // The line with the parameter of a password-bearing command ("INSTPW",
    // or a command header with a PASS or PASSWORD node) replaced by one
    // asterisk per character; any other line comes back as it is. The
    // keyword is read as the native parser reads it, after backspace
    // editing; a masked line is given in its edited form.
    static std::string MaskPassword(const std::string& line);
};

// The program's one data log and one remote-traffic log.
extern GraphLogFile gGraphLogFile;
extern RemoteLogFile gRemoteLogFile;
