// What Save and FileInput share.
#include "dataset/data_files.h"

std::string DataFileName;

std::string WithDataExtension(std::string name) {
  if (name.find('.') == std::string::npos) name += ".dat";
  return name;
}
