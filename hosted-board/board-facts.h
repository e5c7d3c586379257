// Where things are on the board: devices, mount points and folders, as
// board paths (BoardPath and ShellPath root them on a PC), and the rules by
// which the stores choose their folders.
#pragma once

#include <string>

// The SD card, mounted with the program file and the settings folder.
constexpr const char* kCardDevice = "/dev/sdcard1";
constexpr const char* kCardMount = "/media/sdcard1";
constexpr const char* kCardSettings = "/media/sdcard1/nvmem";
constexpr const char* kCardProgram = "/media/sdcard1/ktr4700ii";

// The flash system the board runs from: the program's working directory
// and program file.
constexpr const char* kWorkDir = "/zentar";
constexpr const char* kWorkProgram = "/zentar/ktr4700ii";
// The settings folder's name, relative to the working directory or a base.
constexpr const char* kSettingsFolderName = "nvmem";

// The NAND flash partition holding the permanent copy of the flash system,
// at its mount point while mounted.
constexpr const char* kFlashDevice = "/dev/nand2";
constexpr const char* kFlashMount = "/media/nand2";
constexpr const char* kFlashWorkDir = "/media/nand2/zentar";
constexpr const char* kFlashSettings = "/media/nand2/zentar/nvmem";

// The USB stick appears at kStickMount; the program reaches it at
// kStickFolder.
constexpr const char* kStickMount = "/media/sda";
constexpr const char* kStickFolder = "/media/sda1";
// The stick's block device, which the upgrade screen unmounts.
constexpr const char* kStickDevice = "/dev/sda1";

// The touch panel: the first of these input devices that opens.
constexpr const char* kTouchDevices[] = {"/dev/hidraw0", "/dev/input/event0", "/dev/hidraw1"};
// The touch-panel calibration on the card, and the lock file that exists
// only while the calibration is being written.
constexpr const char* kTouchCalibrationFile = "/media/sdcard1/nvmem/.touchrc";
constexpr const char* kTouchCalibrationLock = "/media/sdcard1/nvmem/.touchrc.lock";

// The remote-view touch feed, written by the service outside the program.
constexpr const char* kRemoteTouchFeed = "/dev/http_xy";

// The screen capture the remote-view service shows, and the tool that
// writes it.
constexpr const char* kScreenCapture = "/var/www/screenshots/capture.png";
constexpr const char* kScreenCaptureTool = "fbgrab";

// The backlight's PWM duty cycle in percent.
constexpr const char* kBacklightDuty = "/sys/class/pwm/ecap.0/duty_percent";

// The USB-serial driver module of the running system.
constexpr const char* kSerialDriverModule = "/lib/modules/3.2.0/kernel/drivers/usb/serial/cp210x.ko";

// True when the SD card's mount point is there (a folder).
bool SdCardPresent();

// The stores' folder rules; they differ on purpose.
// Settings images and network settings: the card when present, else the
// flash system's working directory (kCardMount or kWorkDir).
const char* SettingsBase();
// The settings folder under a base: base + "/nvmem".
std::string SettingsFolderOf(const std::string& base);
// The settings folder under SettingsBase().
std::string SettingsFolder();
// The option file: the card's settings folder when present, else the
// settings folder relative to the working directory ("nvmem/"). Ends in "/".
std::string OptionFolder();
