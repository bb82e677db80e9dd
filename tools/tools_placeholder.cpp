namespace vorpex { void toolsPlaceholder() {} }
