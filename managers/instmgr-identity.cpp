// The instrument manager's handlers: identity, version and information queries.
//
// Not built yet: each handler answers the shared failure response, except
// the identity, which the remote road needs: it answers the stand-in's
// reply and records its calls in the stand-in journal.
#include <string>

#include "managers/instmgr.h"
#include "utility/poweron.h"
#include "utility/stand-in-journal.h"

// CMD_INST
const cResponse* cInstMgr::SetInstrument(cMessage&) { return &RESPONSE_FAIL; }

// CMD_INSTSN
const cResponse* cInstMgr::SetSerialNumber(cMessage&) { return &RESPONSE_FAIL; }

// CMD_INSTDOM
const cResponse* cInstMgr::SetDateOfManufacture(cMessage&) { return &RESPONSE_FAIL; }

// CMD_SALES_SPECIAL
const cResponse* cInstMgr::SetSalesSpecial(cMessage&) { return &RESPONSE_FAIL; }

// CMD_DEVIATION
const cResponse* cInstMgr::SetDeviation(cMessage&) { return &RESPONSE_FAIL; }

// CMD_ASSET_TAG
const cResponse* cInstMgr::SetAssetTag(cMessage&) { return &RESPONSE_FAIL; }

// CMD_RESET_OPERATING_TIME
const cResponse* cInstMgr::ResetOperatingTime(cMessage&) { return &RESPONSE_FAIL; }

// QRY_DOM
const cResponse* cInstMgr::GetDateOfManufacture(cMessage&) { return &RESPONSE_FAIL; }

// QRY_ID: "ZENTAR," model "," serial number "," program version.
const cResponse* cInstMgr::GetIdentity(cMessage&)
{
    constexpr int kSerialNumberLength = 8;
    StandInJournal::Record("cInstMgr::QRY_ID");
    std::string serial;
    if (!m_powerOn->GetString(SETTING_INSTRUMENT_SERIAL_NUMBER, serial, kSerialNumberLength) || serial.empty())
        serial = "00000000";
    m_response.Clear();
    m_response.SetText("ZENTAR,KTR4700," + serial + ",1.29.0");
    m_response.SetOk(true);
    return &m_response;
}

// QRY_STAT
const cResponse* cInstMgr::GetStatus(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MANUFACTURER
const cResponse* cInstMgr::GetManufacturer(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MODEL
const cResponse* cInstMgr::GetModel(cMessage&) { return &RESPONSE_FAIL; }

// QRY_SERIAL_NUMBER
const cResponse* cInstMgr::GetSerialNumber(cMessage&) { return &RESPONSE_FAIL; }

// QRY_VERSION
const cResponse* cInstMgr::GetVersion(cMessage&) { return &RESPONSE_FAIL; }

// QRY_OS_VERSION
const cResponse* cInstMgr::GetOsVersion(cMessage&) { return &RESPONSE_FAIL; }

// QRY_ASSET_TAG
const cResponse* cInstMgr::GetAssetTag(cMessage&) { return &RESPONSE_FAIL; }

// QRY_TOTAL_OPERATING_TIME
const cResponse* cInstMgr::GetTotalOperatingTime(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RESET_OPERATING_TIME
const cResponse* cInstMgr::GetResettableOperatingTime(cMessage&) { return &RESPONSE_FAIL; }

// QRY_SALES_SPECIAL
const cResponse* cInstMgr::GetSalesSpecial(cMessage&) { return &RESPONSE_FAIL; }

// QRY_DEVIATION
const cResponse* cInstMgr::GetDeviation(cMessage&) { return &RESPONSE_FAIL; }

// QRY_USB_DETECTED
const cResponse* cInstMgr::IsUsbDetected(cMessage&) { return &RESPONSE_FAIL; }
