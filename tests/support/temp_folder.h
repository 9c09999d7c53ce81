#pragma once
// A fresh empty folder for one test, removed with everything in it afterwards.
#include <string>

namespace TestSupport {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return m_path; }
  // The folder joined with `name`.
  std::string File(const std::string& name) const;
  // Writes `text` to the file at `relativePath`, making its folders; returns the full path.
  std::string Write(const std::string& relativePath, const std::string& text) const;
  // Names of the entries in the folder, sorted.
  std::string Listing() const;

 private:
  std::string m_path;
};

}  // namespace TestSupport
