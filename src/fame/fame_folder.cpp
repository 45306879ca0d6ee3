/*
 * Builds the folder's path, stopping early on an empty base so no bare \Zirkulon results.
 */
#include "fame/fame_folder.h"

#include "platform/stream.h"

std::string ScoreFolder() {
  std::string appDir = GetUserAppDir();
  if (appDir.empty()) return "";
  return PlatformPath(appDir + "\\Zirkulon");
}
