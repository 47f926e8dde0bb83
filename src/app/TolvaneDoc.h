#pragma once

#include "core/Categories.h"

// The document: the holder of the category table, for the whole run.
class CTolvaneDoc
{
public:
    CTolvaneDoc() = default;
    virtual ~CTolvaneDoc() = default;
    CTolvaneDoc(const CTolvaneDoc&) = delete;
    CTolvaneDoc& operator=(const CTolvaneDoc&) = delete;

    // A new document: loads the categories. True also when the load failed;
    // the console then runs with an empty table.
    virtual bool OnNewDocument();

    // Reads the categories from bp_InitCategory into m_arrCategory, in the
    // procedure's order, replacing what was there. On failure the operator
    // sees "ERROR - bp_InitCategory" and the table stays as it was. The
    // session is not reopened after a failure.
    void LoadCategories();

    CategoryTable m_arrCategory;
};
