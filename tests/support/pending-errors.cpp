#include "support/pending-errors.h"

#include "utility/error.h"

std::vector<sPendingError> TakePendingErrors()
{
    std::vector<sPendingError> pending;
    for (cError error; cError::HasErrors();) {
        error.Pop();
        pending.push_back({error.GetCode(), error.Current().type, error.Current().message});
    }
    return pending;
}
