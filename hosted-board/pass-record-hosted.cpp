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
    {PASS_SETTINGS, "settings"}, {PASS_FILE, "file"},         {PASS_SHELL, "shell"},
    {PASS_DISPLAY, "display"},   {PASS_DATA_LOG, "data-log"},
};
// Work that may take long: settings writes and shell commands.
constexpr unsigned kSlowWork = PASS_SETTINGS | PASS_FILE | PASS_SHELL;

struct sPass {
    uint32_t microseconds;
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
    bool inPass = false;
    unsigned work = 0;
};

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

std::string WorkText(unsigned work)
{
    std::string text;
    for (const sWorkName& entry : kWorkNames)
        if (work & entry.work)
            text += (text.empty() ? "" : ",") + std::string(entry.name);
    return text.empty() ? "-" : text;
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
        fprintf(file, "slow_us %u %s\n", pass.microseconds, WorkText(pass.work).c_str());
    fclose(file);
}

} // namespace

void NotePassWork(ePassWork work)
{
    if (sRecord* record = Record())
        record->work |= work;
}

void EndPass()
{
    sRecord* record = Record();
    if (!record || !record->inPass)
        return;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t elapsed = (static_cast<int64_t>(now.tv_sec) - record->begin.tv_sec) * 1000000 +
                            (now.tv_nsec - record->begin.tv_nsec) / 1000;
    const uint32_t microseconds = static_cast<uint32_t>(std::max<int64_t>(0, elapsed));
    ++record->passes;
    ++record->counts[BucketOf(microseconds)];
    record->longest = std::max(record->longest, microseconds);
    if (!(record->work & kSlowWork))
        record->longestPlain = std::max(record->longestPlain, microseconds);
    auto& slowest = record->slowest;
    if (slowest.size() < kSlowestKept || microseconds > slowest.back().microseconds) {
        const sPass pass{microseconds, record->work};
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
    record->inPass = true;
    record->work = 0;
}
