#include "utility/usb-logfile.h"

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"

namespace {

std::vector<USBLogFile*>& Registry()
{
    static std::vector<USBLogFile*> files;
    return files;
}

std::string StickFile(const std::string& name) { return BoardPath(std::string(kStickFolder) + "/" + name); }

} // namespace

// Built before main runs, data log first.
GraphLogFile gGraphLogFile;
RemoteLogFile gRemoteLogFile;

USBLogFile::USBLogFile() { Registry().push_back(this); }

USBLogFile::~USBLogFile()
{
    if (m_file)
        fclose(m_file);
}

const std::vector<USBLogFile*>& USBLogFile::Files() { return Registry(); }

bool USBLogFile::Open(const std::string& name, const char* mode)
{
    Close();
    m_file = fopen(StickFile(name).c_str(), mode);
    if (!m_file)
        return false;
    m_name = name;
    return true;
}

bool USBLogFile::OpenFile(const std::string& name)
{
    Record("OpenFile " + name);
    FILE* existing = fopen(StickFile(name).c_str(), "r");
    if (existing) {
        fclose(existing);
        return false;
    }
    return Open(name, "we");
}

bool USBLogFile::AppendFile(const std::string& name)
{
    Record("AppendFile " + name);
    return Open(name, "ae");
}

void USBLogFile::Close()
{
    if (m_file) {
        Record("Close");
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

void GraphLogFile::WriteRecord()
{
    if (IsOpen())
        Record("WriteRecord");
}

void RemoteLogFile::LogReceived(int portType, const char* text)
{
    if (IsOpen())
        Record("RX " + std::to_string(portType) + " " + (text ? text : ""));
}

void RemoteLogFile::LogSent(int portType, const char* bytes, int length)
{
    if (IsOpen())
        Record("TX " + std::to_string(portType) + " " +
               (bytes && length > 0 ? std::string(bytes, static_cast<size_t>(length)) : std::string()));
}
