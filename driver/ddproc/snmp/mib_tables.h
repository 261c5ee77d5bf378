// The built-in query tables of the SNMP device queries (read-only data; the table getters hand out
// their addresses).
#pragma once

#include "common/device/mib_records.h"

extern const MODELCHECKINFO kModelCheckInfo;
extern const OPTIONREQINFO kOptionReqInfo;
extern const MRKSUPREQINFO kMrkSupReqInfo;
// The supply rows, ended by the row of type kMrkSupEnd (13 rows in all).
extern const MRKSUPROW kMrkSupRows[];
constexpr int kMrkSupRowCount = 13;
extern const OVLREQINFO kOvlReqInfo;
extern const PROFREQINFO kProfReqInfo;

// The device's sysObjectID, asked by the access check.
constexpr char kSysObjectIdOid[] = ".1.3.6.1.2.1.1.2.0";
