// The install progress bar the screen manager shows while the remote
// installer works (CMD_INSTALL_PROGRESS): a horizontal bar of percent,
// navy on ivory, 4 pixels in from its window's edge.
#pragma once

#include "gui/gui-graph.h"
#include "screens/screen-style.h"

constexpr int kInstallProgressIcon = 83;

inline BarGraphLayout InstallProgressLayout()
{
    BarGraphLayout layout;
    layout.orientation = 0;
    layout.mode = 0;
    layout.background = NamedColourIvory();
    layout.inset = 4;
    layout.icon = kInstallProgressIcon;
    return layout;
}

inline BarRecord InstallProgressBar()
{
    BarRecord bar;
    bar.fill = NamedColourNavy();
    bar.markerWidth = 3;
    bar.minimum = 0.0;
    bar.maximum = 100.0;
    bar.value = 0.0;
    return bar;
}
