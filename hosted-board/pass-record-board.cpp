// The board times no passes.
#include "hosted-board/pass-record.h"

void NotePassWork(ePassWork) {}

void NoteReading(int) {}

void EndPass() {}

void BeginPass() {}
