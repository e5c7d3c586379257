// The beeper pin of the board: GPIO registers mapped from /dev/mem.
#include "hosted-board/beeper-pin.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "hosted-board/board-path.h"
#include "utility/timer.h"

namespace {

// GPIO bank 3 of the board: pin 7 (Linux GPIO 103) drives the beeper.
class cBoardBeeperPin : public cBeeperPin {
public:
    bool Prepare() override
    {
        // The flag is set before the attempt, so the setup runs once: after a failed open or
        // mapping, later calls skip straight to the m_base check and return false again.
        if (!m_prepared) {
            m_prepared = true;
            (void)system(("echo 103 > " + ShellPath("/sys/class/gpio/unexport")).c_str());
            int fd = open(BoardPath("/dev/mem").c_str(), O_RDWR | O_CLOEXEC);
            if (fd >= 0) {
                void* page = mmap(nullptr, 4095, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0x481AE000);
                if (page != MAP_FAILED)
                    m_base = static_cast<volatile uint8_t*>(page);
            }
        }
        if (!m_base) {
            (void)write(2, "MMAP FAILED!!!", 14);
            return false;
        }
        return true;
    }

    void Toggle(unsigned halfPeriod, unsigned cycles) override
    {
        // Offsets count bytes, as m_base is a byte pointer; it stays null until Prepare has
        // returned true, so that call must come first. The mask 0x80 is bit 7, the beeper's pin: 3
        // x 32 + 7 = 103.
        auto reg = [this](unsigned offset) { return reinterpret_cast<volatile uint32_t*>(m_base + offset); };
        *reg(0x134) = *reg(0x134) & ~0x80u;
        cTimer timer;
        for (unsigned i = 0; i < cycles; ++i) {
            *reg(0x194) = 0x80;
            // Both halves of a cycle are busy waits, so the caller is blocked for about 2 x
            // halfPeriod x cycles microseconds: 250 and 100 take 50 ms.
            timer.Start();
            while (timer.ElapsedMicroseconds() < halfPeriod) {
            }
            *reg(0x190) = 0x80;
            timer.Start();
            while (timer.ElapsedMicroseconds() < halfPeriod) {
            }
        }
    }

private:
    bool m_prepared = false;
    volatile uint8_t* m_base = nullptr;
};

} // namespace

cBeeperPin& cBeeperPin::Instance()
{
    static cBoardBeeperPin pin;
    return pin;
}

// The board records no pulses.
const std::vector<sBeeperPulse>& RecordedBeeperPulses()
{
    static const std::vector<sBeeperPulse> none;
    return none;
}

void ClearRecordedBeeperPulses() {}
