// The safe-replace rule for a rewrite that could lose data if cut short, built on the DOS
// file layer. The new contents go into a temporary file beside the target, locked on a
// descriptor of its own while it lives, and renamed over the target once complete and
// synced. Where a rename would make the result another file than the target was (not a
// regular file, more than one link, an owner, group or extended attributes such as an
// ACL that cannot be kept, a folder that takes no new file), the target is written in
// place instead, as a truncating write would, and the in-place notice says so. A target
// that may not be written fails with 5 and is never renamed over.
//
// A rewrite works on the file it found: names are taken in a descriptor of the target's
// folder, a symlink is followed only where the kernel would follow it
// (fs.protected_symlinks), and before the rename (or the first write in place) the name
// must still lead to the file found at the start, else 5 and both files stay as they are.
// Like the file layer, every failure ends the program through the run-error exit, taking
// the temporary files of every rewrite under way with it; the old files stay whole.
#pragma once

#include "platform/files/dos_file.h"

#include <memory>
#include <string>
#include <string_view>

namespace kelva {

enum class LinkRule {
    Follow,  // a symlink is resolved and what it points at is replaced; the link stays
    Replace, // a symlink under the name is itself replaced by the new file, never followed
};

struct ReplaceOptions {
    LinkRule links = LinkRule::Follow;
    const DosFile* permissionsOf = nullptr; // an open file whose permission bits it takes
    bool readBack = false;                  // ReadBackReplaced reads the new file again
    // The file a save read, which the target must still be ({}: whatever is found).
    FileIdentity wasRead{};
    // A file the rewrite must never write in place ({}: none): refused with 5 before
    // anything is written.
    FileIdentity neverInPlaceOnto{};
    // Always a new file renamed into place, never in place, not synced (the web page).
    bool wholeOnly = false;
};

struct ReplacementState; // replacement_state.h, for this module and its tests

// One rewrite by the rule, from BeginReplace to FinishReplace (or ReadBackReplaced). One
// dropped unfinished takes its temporary file with it.
struct Replacement {
    Replacement();
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    std::unique_ptr<ReplacementState> state;
};

// Decides how `name` is rewritten and, for a rename, makes the locked temporary file.
// Left-over temporary files of the same target whose lock is free are removed first.
void BeginReplace(Replacement& replacement, const std::string& name, NameLookup lookup,
                  const ReplaceOptions& options = {});
// Opens the next part of the rewrite for writing: the first part empties it, later
// parts append (the generator writes its screens page by page this way). Each part is
// closed with CloseFile.
void OpenReplacementPart(DosFile& file, Replacement& replacement);
// Closes the part open in `file` and opens the next one in the same record, through a
// descriptor of its own: the same as CloseFile and OpenReplacementPart, without making
// the record anew.
void NextReplacementPart(DosFile& file, Replacement& replacement);
// BeginReplace and its first part at once: for a rewrite written in one go.
void OpenReplace(DosFile& file, Replacement& replacement, const std::string& name,
                 NameLookup lookup = NameLookup::CaseBlind, const ReplaceOptions& options = {});
// Syncs the temporary file to the disk and gives it its permission bits: the slow part of
// putting it in place, which FinishReplace does too when it has not been done.
void SyncReplacement(Replacement& replacement);
// Once every part is closed: renames the temporary file, synced, over the target, and
// lets go of its lock. Until then, and after any failure, the old file stays whole.
void FinishReplace(Replacement& replacement);
// For a rewrite opened by OpenReplace with readBack and still open: flushes and closes it,
// puts it in place as FinishReplace does, and makes `file` read the very file written
// from its start (not a file found again by its name). The rewrite is finished then.
void ReadBackReplaced(DosFile& file, Replacement& replacement);
// Removes the temporary files of every rewrite still under way (a failed or ended run).
void AbandonReplacements();

// Called with one line (no line end) each time a regular file is written in place
// instead of being replaced whole, which leaves it open to a power cut during the write:
// "NAME was written in place (REASON) ...". None by default.
void SetInPlaceNotice(void (*notice)(const std::string& line));

} // namespace kelva
