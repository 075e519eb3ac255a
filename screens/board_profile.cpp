#include "screens/board_profile.h"

namespace kelva {

const BoardProfile* FindBoard(std::string_view name) {
    for (const BoardProfile& profile : BoardProfiles)
        if (profile.name == name) return &profile;
    return nullptr;
}

const BoardReading& ReadingOf(const BoardProfile& profile) {
    for (const BoardReading& reading : BoardReadings)
        if (reading.board == profile.board) return reading;
    return BoardReadings[0];
}

std::string BoardNameList() {
    std::string list;
    for (std::size_t i = 0; i < BoardProfiles.size(); ++i) {
        if (i > 0) list.append(i + 1 == BoardProfiles.size() ? " or " : ", ");
        list.append(BoardProfiles[i].name);
    }
    return list;
}

} // namespace kelva
