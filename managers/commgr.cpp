#include "managers/commgr.h"

#include "managers/usbmgr.h"

cCommunicationsMgr::cCommunicationsMgr()
{
    // Makes sure the USB-serial probe has run; only the first probe works.
    cUsbMgr probe;
}

cCommunicationsMgr::~cCommunicationsMgr() = default;
