#pragma once

// The instance family: instance_create, instance_copy, instance_destroy,
// instance_change, instance_sprite, the queries (instance_exists,
// instance_number, instance_find, instance_nearest, instance_furthest) and
// deactivation and activation (all, by object, by region).
void RegisterInstanceFunctions();
