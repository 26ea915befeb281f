#pragma once

#include <string>
#include <vector>

// `orvana doc [DIR]`: writes the reference pages (Project_Reference) into DIR,
// docs/reference by default.
int CommandDoc(const std::vector<std::string>& args);

// `orvana help NAME` for a name that is not a command: prints its reference entry, or
// reports the unknown name with the closest known one (status 2).
int PrintHelpTopic(const std::string& name);
