#include "hosted-board/pass-record.h"

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Pass times: microseconds up to kFineMicroseconds, whole milliseconds above.
constexpr uint32_t kFineMicroseconds = 2000;
constexpr uint32_t kCoarseMilliseconds = 10000;
constexpr size_t kSlowestKept = 10;

struct sWorkName {
    ePassWork work;
    const char* name;
};
constexpr sWorkName kWorkNames[] = {
    {PASS_SETTINGS, "settings"}, {PASS_FILE, "file"},       {PASS_SHELL, "shell"},
    {PASS_DISPLAY, "display"},   {PASS_DATA_LOG, "data-log"}, {PASS_READING, "reading"},
    {PASS_REMOTE, "remote"},     {PASS_DEVICE_WAIT, "device-wait"},
};
// Work that may take long: settings writes and shell commands.
constexpr unsigned kSlowWork = PASS_SETTINGS | PASS_FILE | PASS_SHELL;
// A pass whose processor time was below this share of its time, without a
// wait of its own, was held off the processor by the machine.
constexpr double kPreemptedShare = 0.5;
constexpr unsigned kWaitingWork = PASS_DEVICE_WAIT | kSlowWork;
// Readings are counted in buckets of this many milliseconds.
constexpr int64_t kReadingBucketMilliseconds = 100;
constexpr int kReadingChannels = 5;

struct sPass {
    uint32_t microseconds;
    uint32_t cpuMicroseconds;
    unsigned work;
};

struct sRecord {
    std::string path;
    std::vector<uint32_t> counts = std::vector<uint32_t>(kFineMicroseconds + kCoarseMilliseconds + 1);
    uint64_t passes = 0;
    uint32_t longest = 0;
    uint32_t longestPlain = 0;  // without settings writes and shell commands
    std::vector<sPass> slowest; // longest first
    timespec begin {};
    timespec lastCpu {}; // the process's processor time at the end of the last pass
    bool inPass = false;
    unsigned work = 0;
    int64_t startMilliseconds = 0; // the time of day the record began
    std::vector<uint16_t> readings[kReadingChannels];
    // Display flushes: each copy's time, and the time from the first new
    // reading drawn, or the start of a screen change, before a copy to its
    // end.
    timespec flushBegin {};
    timespec firstReading {}; // zero: none since the last flush
    timespec screenChange {}; // zero: none since the last copy
    std::vector<uint32_t> copies;
    std::vector<uint32_t> readingToDisplay;
    std::vector<uint32_t> screenChangeToDisplay;
};

// Samples kept of each kind of flush time: a long run keeps its first ones.
constexpr size_t kFlushSamplesKept = 1 << 16;

int64_t Microseconds(const timespec& from, const timespec& to)
{
    return (static_cast<int64_t>(to.tv_sec) - from.tv_sec) * 1000000 + (to.tv_nsec - from.tv_nsec) / 1000;
}

size_t BucketOf(uint32_t microseconds)
{
    if (microseconds < kFineMicroseconds)
        return microseconds;
    return kFineMicroseconds + std::min(microseconds / 1000 - kFineMicroseconds / 1000, kCoarseMilliseconds);
}

uint32_t MicrosecondsOf(size_t bucket)
{
    if (bucket < kFineMicroseconds)
        return static_cast<uint32_t>(bucket);
    return static_cast<uint32_t>((bucket - kFineMicroseconds) * 1000 + kFineMicroseconds);
}

// The pass time below which the given share of passes lies.
uint32_t Percentile(const sRecord& record, double share)
{
    const uint64_t rank = static_cast<uint64_t>(share * static_cast<double>(record.passes));
    uint64_t seen = 0;
    for (size_t bucket = 0; bucket < record.counts.size(); ++bucket) {
        seen += record.counts[bucket];
        if (seen > rank)
            return MicrosecondsOf(bucket);
    }
    return record.longest;
}

std::string WorkText(const sPass& pass)
{
    std::string text;
    for (const sWorkName& entry : kWorkNames)
        if (pass.work & entry.work)
            text += (text.empty() ? "" : ",") + std::string(entry.name);
    if (!(pass.work & kWaitingWork) && pass.cpuMicroseconds < kPreemptedShare * pass.microseconds)
        text += (text.empty() ? "" : ",") + std::string("preempted");
    return text.empty() ? "-" : text;
}

bool IsTimeSet(const timespec& time) { return time.tv_sec != 0 || time.tv_nsec != 0; }

void KeepFlushSample(std::vector<uint32_t>& samples, int64_t microseconds)
{
    if (samples.size() < kFlushSamplesKept)
        samples.push_back(static_cast<uint32_t>(std::max<int64_t>(0, microseconds)));
}

// "NAME COUNT MEDIAN P99", in microseconds.
void WriteFlushSamples(FILE* file, const char* name, std::vector<uint32_t> samples)
{
    if (samples.empty()) {
        fprintf(file, "%s 0 0 0\n", name);
        return;
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double share) { return samples[static_cast<size_t>(share * (samples.size() - 1))]; };
    fprintf(file, "%s %zu %u %u\n", name, samples.size(), at(0.5), at(0.99));
}

void Write();

sRecord* Record()
{
    static sRecord* record = [] () -> sRecord* {
        const char* path = getenv("KTR_PASS_RECORD");
        if (!path || !*path)
            return nullptr;
        auto* made = new sRecord;
        made->path = path;
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        made->startMilliseconds = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
        atexit(Write);
        return made;
    }();
    return record;
}

void Write()
{
    const sRecord* record = Record();
    FILE* file = record ? fopen(record->path.c_str(), "we") : nullptr;
    if (!file)
        return;
    fprintf(file, "passes %llu\n", static_cast<unsigned long long>(record->passes));
    fprintf(file, "median_us %u\n", Percentile(*record, 0.5));
    fprintf(file, "p99_us %u\n", Percentile(*record, 0.99));
    fprintf(file, "max_us %u\n", record->longest);
    fprintf(file, "max_plain_us %u\n", record->longestPlain);
    for (const sPass& pass : record->slowest)
        fprintf(file, "slow_us %u cpu_us %u %s\n", pass.microseconds, pass.cpuMicroseconds, WorkText(pass).c_str());
    // Per channel: the time of day the counts begin (milliseconds since the
    // epoch), the bucket's length, then the readings of each bucket.
    for (int channel = 0; channel < kReadingChannels; ++channel) {
        const std::vector<uint16_t>& counts = record->readings[channel];
        if (counts.empty())
            continue;
        fprintf(file, "readings %d %lld %lld", channel, static_cast<long long>(record->startMilliseconds),
                static_cast<long long>(kReadingBucketMilliseconds));
        for (uint16_t count : counts)
            fprintf(file, " %u", count);
        fprintf(file, "\n");
    }
    WriteFlushSamples(file, "display_copy_us", record->copies);
    WriteFlushSamples(file, "reading_to_display_us", record->readingToDisplay);
    WriteFlushSamples(file, "screen_change_to_display_us", record->screenChangeToDisplay);
    fclose(file);
}

} // namespace

void NotePassWork(ePassWork work)
{
    if (sRecord* record = Record())
        record->work |= work;
}

void NoteReading(int channel)
{
    sRecord* record = Record();
    if (!record || channel < 0 || channel >= kReadingChannels)
        return;
    record->work |= PASS_READING;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t milliseconds = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    const int64_t bucket = (milliseconds - record->startMilliseconds) / kReadingBucketMilliseconds;
    if (bucket < 0)
        return;
    std::vector<uint16_t>& counts = record->readings[channel];
    if (counts.size() <= static_cast<size_t>(bucket))
        counts.resize(static_cast<size_t>(bucket) + 1);
    ++counts[static_cast<size_t>(bucket)];
}

void NoteReadingDrawn()
{
    sRecord* record = Record();
    if (record && !IsTimeSet(record->firstReading))
        clock_gettime(CLOCK_MONOTONIC, &record->firstReading);
}

void NoteScreenChange()
{
    if (sRecord* record = Record())
        clock_gettime(CLOCK_MONOTONIC, &record->screenChange);
}

void NoteFlushBegin()
{
    if (sRecord* record = Record())
        clock_gettime(CLOCK_MONOTONIC, &record->flushBegin);
}

// A screen change waits for its copy.
void NoteFlushEnd(bool copied)
{
    sRecord* record = Record();
    if (!record)
        return;
    if (copied) {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        KeepFlushSample(record->copies, Microseconds(record->flushBegin, now));
        if (IsTimeSet(record->firstReading))
            KeepFlushSample(record->readingToDisplay, Microseconds(record->firstReading, now));
        if (IsTimeSet(record->screenChange))
            KeepFlushSample(record->screenChangeToDisplay, Microseconds(record->screenChange, now));
        record->screenChange = {};
    }
    record->firstReading = {};
}

void EndPass()
{
    sRecord* record = Record();
    if (!record || !record->inPass)
        return;
    timespec now {};
    timespec nowCpu {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Read once a pass: since the end of the last one, the idle wait
    // between them included, which takes next to nothing.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &nowCpu);
    const uint32_t microseconds = static_cast<uint32_t>(std::max<int64_t>(0, Microseconds(record->begin, now)));
    const uint32_t cpuMicroseconds =
        static_cast<uint32_t>(std::max<int64_t>(0, Microseconds(record->lastCpu, nowCpu)));
    record->lastCpu = nowCpu;
    ++record->passes;
    ++record->counts[BucketOf(microseconds)];
    record->longest = std::max(record->longest, microseconds);
    if (!(record->work & kSlowWork))
        record->longestPlain = std::max(record->longestPlain, microseconds);
    auto& slowest = record->slowest;
    if (slowest.size() < kSlowestKept || microseconds > slowest.back().microseconds) {
        const sPass pass{microseconds, cpuMicroseconds, record->work};
        slowest.insert(std::upper_bound(slowest.begin(), slowest.end(), pass,
                                        [](const sPass& a, const sPass& b) { return a.microseconds > b.microseconds; }),
                       pass);
        if (slowest.size() > kSlowestKept)
            slowest.pop_back();
    }
    record->inPass = false;
}

void BeginPass()
{
    sRecord* record = Record();
    if (!record)
        return;
    clock_gettime(CLOCK_MONOTONIC, &record->begin);
    if (record->passes == 0 && record->lastCpu.tv_sec == 0 && record->lastCpu.tv_nsec == 0)
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &record->lastCpu);
    record->inPass = true;
    record->work = 0;
}
