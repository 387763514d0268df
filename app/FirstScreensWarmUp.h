#pragma once
// The faces and sizes the first screens of a run draw their texts in, drawn ahead on the
// main thread while the launch picture shows (TextWarmUp: one face and size a step), so
// that the launch screen's skip label, the landing and login screens, the tab bar with
// the proposals and their first card, and the other tabs' first screens find their font
// engines made when they are first laid out. In the order a run meets them. The landing
// and login screens themselves are made ahead among those steps, once their texts are
// drawn (MadeAhead: start-up and the landing screen take them), and their pictures are
// decoded on a worker meanwhile.
namespace rwa {

void startFirstScreensWarmUp();

} // namespace rwa
