// The board examines its few paths with plain stat and lstat.
#include "hosted-board/path-look.h"

cPathLook::cPathLook() = default;

sPathFacts cPathLook::Stat(const std::string& path) const { return ExaminePathNow(path, true); }

sPathFacts cPathLook::Lstat(const std::string& path) const { return ExaminePathNow(path, false); }
