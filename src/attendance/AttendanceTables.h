#pragma once

namespace personel {

class SchemaCatalogue;

// Raw terminal readings, the second shift and weekly-program tables, work places and the
// calendar the attendance views walk.
void registerAttendanceTables(SchemaCatalogue& c);

} // namespace personel
