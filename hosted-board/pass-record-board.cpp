// The board times no passes.
#include "hosted-board/pass-record.h"

void NotePassWork(ePassWork) {}

void NoteReading(int) {}

void NoteReadingDrawn() {}

void NoteScreenChange() {}

void NoteFlushBegin() {}

void NoteFlushEnd(bool) {}

void EndPass() {}

void BeginPass() {}
