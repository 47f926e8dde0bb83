#pragma once

// The document: the holder of the category table, for the whole run.
class CTolvaneDoc
{
public:
    CTolvaneDoc() = default;
};
