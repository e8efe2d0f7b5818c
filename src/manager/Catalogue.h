#pragma once
// Language catalogues: data files <data dir>/languages/<language>.json that
// map English captions to the language's own. English needs no entries; a
// caption a catalogue lacks stays English.
#include <map>
#include <string>

namespace pelmora::manager {

// The manager's data files: $PELMORA_DATA_DIR, else share/pelmora/manager
// of the installation the program runs from, else the source tree's.
std::string DefaultDataDir();

class TCatalogue {
 public:
  // Raises with one line when the language has no catalogue or it is not valid JSON.
  static TCatalogue Load(const std::string& dataDir, const std::string& language);
  std::string Translate(const std::string& english) const;
  std::size_t size() const { return captions_.size(); }

 private:
  std::map<std::string, std::string> captions_;
};

}  // namespace pelmora::manager
