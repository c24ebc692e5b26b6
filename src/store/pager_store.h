// The pager record store: the pager table "ZULPAGER.NGA" and its name index
// "ZULPAGER.SRT", how they are opened (pager_open.h), how a record is locked
// (record_lock.h), stepped through (navigation.h) and deleted
// (record_delete.h), and the working copy of the current record
// (pager_record.h); the structure lives in pager_fields.h. A read-only look
// at a table from a hot key or a screen that only reads goes through
// table_look.h. Every other part
// of the program reads and writes pager records through these routines and
// the work-area API of the data engine; the store itself calls only the
// window routines of ui/ and the engine.
//
// All routines work on the current work area of the context (a look selects
// a work area of its own while it reads); the opening sequence puts the
// pager table in work area A.
//
// Floor: the store, beside tools/ (the two meet only through a links
// header). It may call the state, ui and sys, the run time and the platform
// interfaces; it never includes the modem or the rooms.
#pragma once

#include "store/navigation.h"
#include "store/pager_fields.h"
#include "store/pager_open.h"
#include "store/pager_record.h"
#include "store/record_delete.h"
#include "store/record_lock.h"
#include "store/table_look.h"
