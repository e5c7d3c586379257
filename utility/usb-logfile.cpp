#include "utility/usb-logfile.h"

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "utility/line-edit.h"

namespace {

std::vector<USBLogFile*>& Registry()
{
    static std::vector<USBLogFile*> files;
    return files;
}

std::string StickFile(const std::string& name) { return BoardPath(std::string(kStickFolder) + "/" + name); }

// Keyword separators of a remote line: control bytes, blank, '=' and 0xFF.
bool IsSeparator(char ch)
{
    const unsigned char byte = static_cast<unsigned char>(ch);
    return (byte >= 0x01 && byte <= 0x20) || byte == '=' || byte == 0xFF;
}

std::string Upper(std::string text)
{
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

// Native keywords whose parameter is a password.
constexpr const char* kPasswordKeywords[] = {"INSTPW"};
// Nodes of a command header ("SYST:PASS:CEN") that make it a password command.
constexpr const char* kPasswordNodes[] = {"PASS", "PASSWORD"};

bool IsPasswordKeyword(const std::string& keyword)
{
    const std::string upper = Upper(keyword);
    for (const char* word : kPasswordKeywords)
        if (upper == word)
            return true;
    size_t start = 0;
    for (;;) {
        const size_t end = upper.find(':', start);
        const std::string node = upper.substr(start, end == std::string::npos ? std::string::npos : end - start);
        for (const char* word : kPasswordNodes)
            if (node == word)
                return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

// Masks the parameter in place; false when the line is no password line.
bool MaskParameter(std::string& line)
{
    size_t at = 0;
    while (at < line.size() && IsSeparator(line[at]))
        ++at;
    const size_t keywordStart = at;
    while (at < line.size() && !IsSeparator(line[at]))
        ++at;
    if (!IsPasswordKeyword(line.substr(keywordStart, at - keywordStart)))
        return false;
    while (at < line.size() && IsSeparator(line[at]))
        ++at;
    for (; at < line.size() && line[at] != '\r' && line[at] != '\n'; ++at)
        line[at] = '*';
    return true;
}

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
        Record("RX " + std::to_string(portType) + " " + MaskPassword(text ? text : ""));
}

void RemoteLogFile::LogSent(int portType, const char* bytes, int length)
{
    if (IsOpen())
        Record("TX " + std::to_string(portType) + " " +
               (bytes && length > 0 ? std::string(bytes, static_cast<size_t>(length)) : std::string()));
}

std::string RemoteLogFile::MaskPassword(const std::string& line)
{
    std::string masked = line.find('\b') == std::string::npos ? line : ApplyBackspaces(line);
    return MaskParameter(masked) ? masked : line;
}
