/*
 * Reduces one stat or lstat call to a few facts; when the call fails, they keep their defaults.
 */
#include "hosted-board/path-look.h"

#include <sys/stat.h>

sPathFacts ExaminePathNow(const std::string& path, bool followLinks)
{
    struct stat info {};
    sPathFacts facts;
    facts.exists = (followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) == 0;
    if (facts.exists) {
        facts.isLink = S_ISLNK(info.st_mode);
        facts.device = info.st_dev;
    }
    return facts;
}
