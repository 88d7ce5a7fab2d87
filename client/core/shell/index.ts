// The shell: the frame around the pages (header, navigation, page header,
// error boundary), routing, the sign-in and connection check pages, and the
// pieces pages share (page header, placeholders, spinners, links).
export {
  AssistantHandoffContext,
  finalizeSprintRequest,
  useAssistantHandoff,
  type AssistantHandoff,
  type AssistantRequest,
} from './assistant-request';
export { BUILD_INFO } from './build-info';
export { Brand, BrandMark } from './brand-mark';
export { clearReloadGuard } from './chunk-guard';
export { ConnectionCheckPage } from './connection-check-page';
export { wireWindowFocus } from './desktop-signals';
export { ErrorBanner } from './error-banner';
export { lazyPage, preloadPage, type LazyPage } from './lazy-page';
export { installLinkCapture } from './link-capture';
export { useNavBadges, type NavBadgeCounts, type NavBadgeSource } from './nav-badges';
export { currentRoute, go } from './navigation';
export { openExternal } from './open-external';
export { PageErrorBoundary } from './page-error-boundary';
export { PageHeader } from './page-header';
export {
  createPageList,
  type NavGroupId,
  type PageEntry,
  type PageHeading,
  type PageId,
  type PageList,
} from './page-list';
export { PagePlaceholder } from './page-placeholder';
export { PageShell } from './page-shell';
export { RestoringScreen } from './restoring-screen';
export { NATIVE_CHECK, windowTitle, type Route } from './route';
export { SignInPage } from './sign-in-page';
export { PageLoading, Spinner } from './spinner';
export { useIsNarrow } from './use-is-narrow';
export { useRoute } from './use-route';
export { VersionFooter } from './version-footer';
