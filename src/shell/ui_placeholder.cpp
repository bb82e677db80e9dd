// placeholder until the first window lands
namespace vorpex { void uiPlaceholder() {} }
