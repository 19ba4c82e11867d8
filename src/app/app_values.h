#pragma once
// Every layer's program-wide record at once.

// Each record back to how it is before the entry runs: the shared values
// (common/program_values.h) and tracking's (tracking/tracking_values.h), each handle
// they hold released. A test starts each case from there.
void ResetProgramValues();
