// The non-volatile settings store.
//
// Every setting that survives a power cycle lives at a fixed byte range of a
// raw image file, one image per configuration: ".poweron" (0, the live set)
// and ".poweron-1" to ".poweron-4" in "nvmem" on the SD card, or under
// /zentar without a card. A setting is named by its id and up to three
// indices (a channel, b unit category, c sensor index); the layout table
// gives its byte range. Nothing is cached: each access opens the image,
// transfers, and closes it again; a write stores only the bytes that differ
// and forces them to the medium. A setting that was never written reads as
// absent (utility/written-map.h): its getter gives false.
#pragma once

#include <cstdint>
#include <string>

#include "utility/error.h"
#include "utility/log.h"

// The named settings, from the one list of the image layout.
enum eSettingId : int {
#define KTR_SETTING(id, name, kind, width) name = id,
#include "utility/setting-ids.def"
#undef KTR_SETTING
};

// How a setting's users store it.
enum class eSettingKind { Byte, Char, UShort, Int, Float, Double, Text };

// The width of a named setting's row in bytes, from the list.
constexpr int SettingWidth(eSettingId id)
{
    switch (id) {
#define KTR_SETTING(id, name, kind, width) \
    case name:                             \
        return width;
#include "utility/setting-ids.def"
#undef KTR_SETTING
    }
    return 0;
}

// A text setting and the longest text its users write and read back: one
// fact for the handler that stores it and the start-up that loads it. The
// build refuses a row narrower than the text.
template <eSettingId tId, int tLength>
struct tcTextSetting {
    static_assert(tLength > 0 && tLength <= SettingWidth(tId), "the setting's row is narrower than its text");
    static constexpr eSettingId kId = tId;
    static constexpr int kLength = tLength;
};

class cPowerOn {
public:
    static constexpr int kConfigurations = 5;
    // Text accessors transfer at most this many bytes.
    static constexpr int kMaxText = 79;

    // The store, created (with the start-up check of the SD card) on first use.
    static cPowerOn* GetInstance();
    // Destroys the store if there is one; true.
    static bool DeleteInstance();
    // Tests: the store destroyed, and the next one checks the card again as
    // the program's first does.
    static void ResetForTests();

    // 0 (live set) to 4 selects the image of every following access; any
    // other index gives false and keeps the current one.
    bool SetConfiguration(int index);
    int GetConfiguration() const { return m_configuration; }

    // Byte offset of a setting in the image, -1 when no row holds the id (or
    // an index the id's region uses is out of range).
    static int GetAddress(int id, int a = 0, int b = 0, int c = 0);
    // Byte size of the setting's row, 0 when there is none.
    static int GetRowSize(int id, int a = 0, int b = 0, int c = 0);

    // Typed accessors: true on success. A getter leaves its output untouched
    // when nothing could be read; an access wider than the setting's row
    // gives false and touches no file, and a setter refused so tells the
    // error lists as a write the medium refused does.
    bool SetChar(int id, int8_t value, int a = 0, int b = 0, int c = 0);
    bool GetChar(int id, int8_t& value, int a = 0, int b = 0, int c = 0);
    bool SetByte(int id, uint8_t value, int a = 0, int b = 0, int c = 0);
    bool GetByte(int id, uint8_t& value, int a = 0, int b = 0, int c = 0);
    // As GetByte, but a value never written reads as 0; false only when the
    // image cannot be opened or read.
    bool GetByteOrZero(int id, uint8_t& value, int a = 0, int b = 0, int c = 0);
    bool SetShort(int id, int16_t value, int a = 0, int b = 0, int c = 0);
    bool GetShort(int id, int16_t& value, int a = 0, int b = 0, int c = 0);
    bool SetUShort(int id, uint16_t value, int a = 0, int b = 0, int c = 0);
    bool GetUShort(int id, int& value, int a = 0, int b = 0, int c = 0);
    // As GetUShort, but a value never written reads as 0; false only when
    // the image cannot be opened or read.
    bool GetUShortOrZero(int id, int& value, int a = 0, int b = 0, int c = 0);
    bool SetInt(int id, int32_t value, int a = 0, int b = 0, int c = 0);
    bool GetInt(int id, int32_t& value, int a = 0, int b = 0, int c = 0);
    bool GetUInt(int id, uint32_t& value, int a = 0, int b = 0, int c = 0);
    bool SetFloat(int id, float value, int a = 0, int b = 0, int c = 0);
    bool GetFloat(int id, float& value, int a = 0, int b = 0, int c = 0);
    bool SetDouble(int id, double value, int a = 0, int b = 0, int c = 0);
    bool GetDouble(int id, double& value, int a = 0, int b = 0, int c = 0);
    // The given bytes as they are.
    bool SetData(int id, const void* data, int length, int a = 0, int b = 0, int c = 0);
    // Reads length bytes and puts a zero byte at buffer[length]: the buffer
    // holds length + 1 bytes.
    bool GetData(int id, void* buffer, int length, int a = 0, int b = 0, int c = 0);
    // The text's first n = min(maxLength, 79) characters, zero-padded to n bytes.
    bool SetString(int id, const std::string& text, int maxLength, int a = 0, int b = 0, int c = 0);
    // Reads n = min(maxLength, 79) bytes; the text up to the first zero byte.
    bool GetString(int id, std::string& text, int maxLength, int a = 0, int b = 0, int c = 0);
    // The same for a text setting, its length checked against its row.
    template <eSettingId tId, int tLength>
    bool SetText(tcTextSetting<tId, tLength>, const std::string& text, int a = 0, int b = 0, int c = 0)
    {
        return SetString(tId, text, tLength, a, b, c);
    }
    template <eSettingId tId, int tLength>
    bool GetText(tcTextSetting<tId, tLength>, std::string& text, int a = 0, int b = 0, int c = 0)
    {
        return GetString(tId, text, tLength, a, b, c);
    }

    // Raw transfer between the current image and memory.
    bool Read(int offset, void* buffer, int length);
    bool Write(int offset, const void* data, int length);

    // Sets the store's error message (and its code when not 0) and pushes it
    // to the error lists.
    void ReportError(const std::string& message, int code);
    // The start-up check of the SD card, once per program run; true.
    bool CheckSdCard();

    // The image path of the current configuration under the given base.
    std::string ImagePath(const std::string& base) const;

private:
    cPowerOn();
    ~cPowerOn();
    cPowerOn(const cPowerOn&) = delete;
    cPowerOn& operator=(const cPowerOn&) = delete;

    template <typename T> bool SetValue(int id, T value, int a, int b, int c);
    template <typename T> bool GetValue(int id, T& value, int a, int b, int c, bool zeroPastEnd = false);
    // A 16-bit value widened into an int.
    bool GetWidened(int id, int& value, int a, int b, int c, bool zeroPastEnd);
    // The setting's offset when a transfer of length bytes fits its row, else -1.
    static int Locate(int id, int length, int a, int b, int c);
    // As Locate for a write; a write that does not fit its row is told to
    // the error lists.
    int LocateWrite(int id, int length, int a, int b, int c);
    bool OpenFailed(int code, const char* message);
    // A write that did not reach the medium, for its errno: the error lists
    // are told (once while the same record waits unread); false.
    bool NotStored(int error);
    // Read; with zeroPastEnd the bytes beyond the end of the image read as 0.
    bool ReadImage(int offset, void* buffer, int length, bool zeroPastEnd);

    cLog m_log;
    cError m_error;
    int m_configuration = 0;
    // Board path of the base directory chosen by the latest read ("" before).
    std::string m_base;
};
