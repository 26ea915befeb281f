#pragma once

// Registers the ds_* family (stacks, queues, lists, maps, priority queues,
// grids and ds_set_precision) in the built-in function registry.
void RegisterDataStructureFunctions();
