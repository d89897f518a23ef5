#pragma once

// A window whose texts come from the text table; Set_Lang copies them again after a language change.
class LocalizedWindow
{
public:
    virtual ~LocalizedWindow() = default;
    virtual void Set_Lang() = 0;
};
