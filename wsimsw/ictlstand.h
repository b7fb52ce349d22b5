// Stand-in window halves of the button and static-text classes (removed when their own come).
#pragma once

// Puts the stand-in handlers into the class records.
void YiControlStandInSlots();
