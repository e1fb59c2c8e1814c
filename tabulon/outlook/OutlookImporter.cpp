// Outlook contacts from a data file (.pst): the contacts folders of the file, and one of them
// written as a table of the 49 contact fields, one record per contact in the folder's order.
// Distribution lists and other items of the folder are passed over.

#include "tabulon/Importers.h"

#include "tabulon/ImportReport.h"
#include "tabulon/ImportTable.h"
#include "tabulon/TabulonApp.h"
#include "tabulon/outlook/ContactRecord.h"
#include "tabulon/outlook/PstContact.h"
#include "tabulon/outlook/PstFile.h"

namespace kelvra {

bool readOutlookFolders(const char* pstPath, std::vector<std::string>& folders)
{
    folders.clear();
    PstFile file;
    if (!file.open(pstPath))
        return false;
    for (const PstFile::Folder& folder : file.contactsFolders())
        folders.push_back(folder.path);
    return true;
}

bool writeOutlookContacts(const char* pstPath, int folderIndex, const char* outputPath, std::string& error)
{
    PstFile file;
    if (!file.open(pstPath)) {
        error = TabulonApp::text(file.passwordProtected() ? TabulonText::FileHasPassword : TabulonText::CannotOpenSource);
        return false;
    }
    const std::vector<PstFile::Folder>& folders = file.contactsFolders();
    if (folderIndex < 0 || size_t(folderIndex) >= folders.size()) {
        error = TabulonApp::text(TabulonText::NoFolderChosen);
        return false;
    }

    ImportTable table;
    if (!table.defineFields(contactFields()))
        return false;
    bool added = true;
    const AttachmentReader readAttachment = [&file](pst_item_attach& attach) { return file.readAttachment(attach); };
    const PstFile::Folder& folder = folders[size_t(folderIndex)];
    const int64_t itemCount = PstFile::itemCount(folder);
    int64_t itemsRead = 0;
    file.forEachItem(folder, [&](const pst_item& item) {
        importReport::progress(++itemsRead, itemCount);
        if (!added || !isContactItem(item))
            return;
        const ContactRecord contact = readContact(item, readAttachment);
        table.beginRecord();
        setContactRecord(table, contact);
        added = table.addRecord();
    });
    return added && table.save(outputPath);
}

} // namespace kelvra
