#pragma once

// Makes the instance detector's alert a modal message box with one button (the detector
// itself shows no widgets).
void useModalAlertsForInstanceDetector();
