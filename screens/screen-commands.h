// Screens and dialogs register each of their command ids on every channel
// 0 to 4, in channel order; a later registration of a channel and id
// replaces the earlier one.
#pragma once

#include "command/command.h"
#include "utility/channels.h"

template <class T, class tHandler>
void RegisterOnEveryChannel(T* owner, int id, tHandler handler)
{
    cCommand* command = cCommand::Instance();
    for (int channel = 0; channel < kChannelCount; ++channel)
        command->RegisterCmd(channel, id, owner, handler);
}
