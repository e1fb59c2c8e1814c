/*
 * Gives names to the numbers that the wizard's pages hand to uiText, message, ask and filledText.
 * The constants are grouped by use, not by value, so neighbouring numbers can belong to different
 * groups. Changing a value changes which text appears, and a text with a placeholder has to go
 * through filledText before it is shown.
 */
#pragma once
// The UI texts of the setup wizard, by their numbers in strings.txt. Some carry one placeholder
// ("%d" or "%s"), filled by filledText (widgets/UiText.h).

#include "widgets/UiText.h"

namespace kelvra {

namespace wizardText {
// Captions of the wizard in its four modes.
inline constexpr int NewDatabaseCaption = 119;
inline constexpr int UsersCaption = 550;
inline constexpr int SortCaption = 560;
inline constexpr int FieldsCaption = 570;
// Buttons.
inline constexpr int Finish = 100;
inline constexpr int Cancel = 101;
inline constexpr int Next = 102;
inline constexpr int Back = 103;
inline constexpr int Create = 104;
inline constexpr int Browse = 110;
// Page controls.
inline constexpr int KindTitle = 120;
inline constexpr int WithoutUsers = 121;
inline constexpr int WithUsers = 122;
inline constexpr int DepotLabel = 124;
inline constexpr int DepotTitle = 125;
inline constexpr int PathTitle = 126;
inline constexpr int DefaultFields = 127;
inline constexpr int FromTemplate = 128;
inline constexpr int PathLabel = 129;
inline constexpr int TemplateTitle = 130;
inline constexpr int TemplateLabel = 131;
inline constexpr int PreviewLabel = 132;
inline constexpr int FolderLabel = 133;
inline constexpr int FieldsTitle = 134;
inline constexpr int FieldsLabel = 135;
inline constexpr int AddField = 136;
inline constexpr int EditField = 137;
inline constexpr int DeleteField = 138;
inline constexpr int MoveUp = 139;
inline constexpr int MoveDown = 140;
inline constexpr int ShowOnPreview = 142;
inline constexpr int UsersTitle = 143;
inline constexpr int UsersLabel = 144;
inline constexpr int AddUser = 145;
inline constexpr int EditUser = 146;
inline constexpr int DeleteUser = 147;
inline constexpr int SortTitle = 148;
inline constexpr int FirstKey = 149;
inline constexpr int NextKey = 150;
inline constexpr int Ascending = 151;
inline constexpr int Descending = 152;
inline constexpr int HideOnForm = 190;
inline constexpr int LinkLabel1 = 192;
// More than a label: the sort page adds it as the last item of its combos and compares their text
// with it to tell whether a field is chosen.
inline constexpr int None = 212;
// Marks of the fields list.
inline constexpr int PreviewMark = 165;
inline constexpr int HiddenMark = 191;
inline constexpr int FixedMark = 195;
inline constexpr int SortKeyMark = 197;
// Access levels in the users list.
inline constexpr int OwnerAccess = 176;
// Shown for an "Access" value of 1.
inline constexpr int EditorAccess = 177;
// Shown for every "Access" value other than 0 and 1, including the -1 that fillUserList starts
// from.
inline constexpr int ReaderAccess = 178;
// Messages and questions.
inline constexpr int NoPath = 155;
inline constexpr int NoTemplate = 157;
inline constexpr int DiscardFieldChanges = 166;
inline constexpr int DeleteFieldQuestion = 167;
// Shown by checkSortPage when all three key combos read None.
inline constexpr int NoSortKey = 168;
inline constexpr int NoSortableField = 169;
inline constexpr int TooManyOnPreview = 173;  // %d: 16
inline constexpr int TooFewOnPreview = 174;   // %d: 1
inline constexpr int NotOnPreview = 175;
// Asked through ask(); without a yes, deleteUser leaves the record alone.
inline constexpr int DeleteUserQuestion = 179;
inline constexpr int ReplaceFile = 180;
inline constexpr int CannotCreateFile = 181;
inline constexpr int TooManyFields = 182;     // %d: 200
inline constexpr int BadFormula = 188;        // %s: the field's name
inline constexpr int SortKeyNotDeletable = 196;
inline constexpr int SortKeyNotSortable = 198;
// Shown once the refused combo has been put back to its former key.
inline constexpr int SameSortKey = 224;
inline constexpr int NoOwnerLevelUser = 289;
// Comes before the delete question, so for that user the question is not asked.
inline constexpr int OwnerNotDeletable = 292;
// addUser shows it as soon as the number of active users reaches kWizardUsersMax, before any
// dialog opens.
inline constexpr int TooManyUsers = 505;      // %d: 5
inline constexpr int NoUsersInThisDatabase = 551;
inline constexpr int FileInUse = 4001;
} // namespace wizardText

} // namespace kelvra
