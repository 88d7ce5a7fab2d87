// The progress page's two reads. Answers are passed on as they came (the page
// reads them through `readSummary` / `readDownloads`), so a 204 or an odd
// member never reaches a chart as something else.
import { apiClient, query, recordOf, type ApiClient } from '../../core/api';

export const DEFAULT_DOWNLOAD_DAYS = 30;

export interface AnalyticsApi {
  getAnalytics(): Promise<Record<string, unknown> | null>;
  getDownloadMetrics(days?: number): Promise<Record<string, unknown> | null>;
}

export function createAnalyticsApi(api: ApiClient = apiClient): AnalyticsApi {
  const record = (path: string) => api.request<unknown>(path).then((body) => recordOf<Record<string, unknown>>(body));
  return {
    getAnalytics: () => record('/analytics/summary'),
    getDownloadMetrics: (days = DEFAULT_DOWNLOAD_DAYS) => record('/analytics/downloads' + query({ days })),
  };
}

export const analyticsApi: AnalyticsApi = createAnalyticsApi();
