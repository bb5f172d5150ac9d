/*
 * Makes the title from the executable's path by string work alone.
 */
#include "app/core/ApplicationTitle.h"

namespace quorvel {

std::string ApplicationTitle(std::string_view executablePath) {
  std::string_view name = executablePath;
  if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  // A name without "." stays whole, because substr up to npos takes everything.
  name = name.substr(0, name.find('.'));
  std::string title(name);
  for (std::size_t i = 1; i < title.size(); ++i)
    if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
  return title;
}

}  // namespace quorvel
