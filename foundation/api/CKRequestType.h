#pragma once
// The method code of a request to the service. Screens pass 0 for POST and 1 for GET;
// any code that is not 1, 2 or 3 is sent as POST.
namespace rwa {

enum CKRequestType : int {
    CKRequestTypePOST = 0,
    CKRequestTypeGET = 1,
    CKRequestTypePUT = 2,
    CKRequestTypeDELETE = 3,
};

} // namespace rwa
