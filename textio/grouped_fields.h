// Repeated groups over several rows, as in the layouts 5(I8,I8) and 5(I6,I6,I2): a fixed
// number of groups to a row, and as many further rows as the values need.
#pragma once

#include <cstdint>

#include "textio/fields.h"
#include "textio/record_reader.h"

namespace railconv {

// Reads `count` groups, `groupsPerRow` to a row, calling readGroup(cursor, index) for each
// group in order. A read of groups always consumes one row, so a count of 0 or less reads one
// row and ignores it. The rest of the last row is ignored. `Cursor` is FieldCursor or a reader
// of fields made as it is made, from the row and its unit.
template <class Cursor = FieldCursor, class ReadGroup>
void readRepeatedGroups(RecordReader& reader, int64_t count, int groupsPerRow,
                        ReadGroup&& readGroup) {
  if (count <= 0) {
    reader.readRow();
    return;
  }
  for (int64_t index = 0; index < count; index += groupsPerRow) {
    Cursor cursor(reader.readRow(), reader);
    int64_t groupsHere = count - index < groupsPerRow ? count - index : groupsPerRow;
    for (int64_t g = 0; g < groupsHere; ++g) readGroup(cursor, index + g);
  }
}

}  // namespace railconv
