#pragma once
// Where the database templates lie: the Templates folder of the program data holds one folder per
// group of templates, each template a "*.txt" file in its group folder (the name matched without
// regard to ASCII case). ETemplate.txt, the template of the Example database, lies in the
// Templates folder itself. Lists come sorted without regard to ASCII case, the same on every file
// system and every run.

#include <string>
#include <vector>

namespace kelvra {

inline constexpr const char* kExampleTemplateName = "ETemplate.txt";

// <Templates folder>/<group>/<file>, each part matched without regard to ASCII case when it is
// not there as written; "" when the program folder cannot be found.
std::string templatePath(const std::string& group, const std::string& file);
// The group folders of the Templates folder.
std::vector<std::string> listTemplateFolders();
// The templates of one group folder.
std::vector<std::string> listTemplateFiles(const std::string& group);

// The same below a given Templates folder (the program's, or another in tests and tools).
std::vector<std::string> listTemplateFoldersIn(const std::string& templatesFolder);
std::vector<std::string> listTemplateFilesIn(const std::string& templatesFolder, const std::string& group);

} // namespace kelvra
